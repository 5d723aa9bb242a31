// The song engine of the browser build: the page's audio worklet plays the player's copy
// itself, with the same engine as the native build's built into its own module
// (worklet/engine_module.cpp), a step of the routine at a time, and reports where each step
// left the song and where its sound ends; the routine here renders nothing. The steps go into
// a log in which the song heard now is looked up. The engine's page side is
// worklet/engine.js, reached through the web host's worklet bridge.
#include <sound/engine.h>
#include <sound/heard_log.h>

#include <sound/worklet/bridge.h>

#include <array>
#include <mutex>

namespace sound {
namespace {

class WorkletEngine final : public Engine {
  public:
    // The worklet reports a module it cannot play by staying at pattern 0, row 0, as the
    // show does without music.
    bool play(std::vector<std::uint8_t> module, bool loop, double stepSeconds) override {
        std::lock_guard lock(mutex_);
        ++song_;
        steps_ = 0;
        log_.clear();
        worklet::play(song_, module.data(), module.size(), loop, stepSeconds);
        return true;
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        ++song_;
        log_.clear();
        worklet::stop();
    }
    // From the step the routine is at on: the worklet's steps are the routine's, counted from
    // the song's start, so the gain changes at the step it changes at in a native mix.
    void setGain(int gain) override {
        std::lock_guard lock(mutex_);
        worklet::setGain(gain, steps_);
    }
    bool mixesHere() const override { return false; }
    // The routine's step: counted, for the gain's changes; the sound is the worklet's.
    std::size_t render(const host::AudioFormat &format, std::int16_t *out,
                       std::size_t frames) override {
        std::lock_guard lock(mutex_);
        ++steps_;
        std::fill(out, out + frames * static_cast<std::size_t>(format.channels), std::int16_t{0});
        return 0;
    }
    Position position() const override {
        std::lock_guard lock(mutex_);
        std::array<worklet::Step, 64> taken;
        for (;;) {
            const std::size_t n = worklet::takeSteps(song_, taken.data(), taken.size());
            for (std::size_t i = 0; i < n; ++i)
                log_.add(taken[i].end, {taken[i].pattern, taken[i].row});
            if (n < taken.size()) break;
        }
        const Position p = log_.at(worklet::heardFrame());
        worklet::heardPlace(p.pattern, p.row);
        return p;
    }

  private:
    mutable std::mutex mutex_;
    int song_ = 0;           // the song played now, for the steps reported of it
    std::int64_t steps_ = 0; // the routine's steps since the song started
    mutable HeardLog log_;
};

} // namespace

std::unique_ptr<Engine> makeEngine() {
    return std::make_unique<WorkletEngine>();
}

} // namespace sound
