// The song engine on libopenmpt in this process: it renders each step of the routine into
// the mixer's buffer and notes where the song was at the end of it, so that the position
// heard is looked up by the output's frame being heard. The only file that knows libopenmpt.
#include <sound/engine.h>
#include <sound/kit.h>
#include <sound/position_log.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace sound {
namespace {

class OpenmptEngine final : public Engine {
  public:
    bool play(std::vector<std::uint8_t> module, bool loop, double) override {
        song_ = {};
        log_.reset({});
        try {
            song_.module = std::make_unique<openmpt::module>(module);
        } catch (const std::exception &) {
            return false; // libopenmpt refused the module
        }
        // No dither: the same module renders the same sound on every run.
        song_.module->ctl_set_integer("dither", 0);
        song_.module->set_repeat_count(loop ? -1 : 0);
        return true;
    }

    void stop() override {
        song_ = {};
        log_.reset({});
    }

    void setGain(int gain) override { gain_.store(gain); }

    bool mixesHere() const override { return true; }

    std::size_t render(const host::AudioFormat &format, std::int16_t *out, std::size_t frames,
                       std::int64_t endFrame) override {
        const auto channels = static_cast<std::size_t>(format.channels);
        std::fill(out, out + frames * channels, std::int16_t{0});
        std::size_t done = 0;
        if (song_.module && frames > 0) {
            openmpt::module &m = *song_.module;
            while (done < frames) {
                const std::size_t n =
                    channels == 2
                        ? m.read_interleaved_stereo(format.rate, frames - done, out + 2 * done)
                        : m.read(format.rate, frames - done, out + done);
                if (n == 0) break; // the song has ended
                done += n;
            }
            song_.position = {m.get_current_order(), m.get_current_row()};
        }
        const int g = gain_.load();
        for (std::size_t i = 0; i < frames * channels; ++i)
            out[i] = static_cast<std::int16_t>(out[i] * g / 4096);
        log_.add(endFrame, song_.position);
        return done;
    }

    Position heard() const override { return log_.at(heardFrame()); }

  private:
    // The song playing, and where the last step left it.
    struct Song {
        std::unique_ptr<openmpt::module> module;
        Position position;
    };
    Song song_;
    std::atomic<int> gain_{4096};
    PositionLog log_;
};

} // namespace

Engine &engine() {
    static OpenmptEngine e;
    return e;
}

} // namespace sound
