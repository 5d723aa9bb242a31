// The song engine of the browser build: the page's audio worklet plays the player's copy
// itself with libopenmpt, a step of the routine at a time, and reports where each step left
// the song and where it falls in the sound; the routine here renders nothing. The engine's
// page side is worklet/engine.js, reached through the web host's worklet bridge.
#include <sound/engine.h>

#include <host/web/worklet.h>

namespace sound {
namespace {

class WorkletEngine final : public Engine {
  public:
    // The worklet reports a module it cannot play by staying at pattern 0, row 0, as the
    // show does without music.
    bool play(std::vector<std::uint8_t> module, bool loop, double stepSeconds) override {
        host::web::worklet::send("play", module.data(), module.size(), loop ? 1 : 0, stepSeconds);
        return true;
    }
    void stop() override { host::web::worklet::send("stop", nullptr, 0); }
    void setGain(int gain) override { host::web::worklet::send("gain", nullptr, 0, gain); }
    bool mixesHere() const override { return false; }
    std::size_t render(const host::AudioFormat &, std::int16_t *, std::size_t) override {
        return 0;
    }
    // Where the step heard now left the song: the worklet's answer packs the pattern times
    // 256 plus the row.
    Position position() const override {
        const int p = static_cast<int>(host::web::worklet::ask("heard"));
        return {p >> 8 & 0xFF, p & 0xFF};
    }
};

} // namespace

std::unique_ptr<Engine> makeEngine() {
    return std::make_unique<WorkletEngine>();
}

} // namespace sound
