// The song engine on libopenmpt in this process: it renders each step of the routine into
// the mixer's buffer and notes where the song was at the end of it. The only file that knows
// libopenmpt.
#include <sound/engine.h>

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
        song_.reset();
        setPosition({});
        try {
            song_ = std::make_unique<openmpt::module>(module);
        } catch (const std::exception &) {
            return false; // libopenmpt refused the module
        }
        // No dither: the same module renders the same sound on every run.
        song_->ctl_set_integer("dither", 0);
        song_->set_repeat_count(loop ? -1 : 0);
        return true;
    }

    void stop() override {
        song_.reset();
        setPosition({});
    }

    void setGain(int gain) override { gain_.store(gain); }

    bool mixesHere() const override { return true; }

    std::size_t render(const host::AudioFormat &format, std::int16_t *out,
                       std::size_t frames) override {
        const auto channels = static_cast<std::size_t>(format.channels);
        std::fill(out, out + frames * channels, std::int16_t{0});
        std::size_t done = 0;
        if (song_ && frames > 0) {
            openmpt::module &m = *song_;
            while (done < frames) {
                const std::size_t n =
                    channels == 2
                        ? m.read_interleaved_stereo(format.rate, frames - done, out + 2 * done)
                        : m.read(format.rate, frames - done, out + done);
                if (n == 0) break; // the song has ended
                done += n;
            }
            setPosition({m.get_current_order(), m.get_current_row()});
        }
        const int g = gain_.load();
        for (std::size_t i = 0; i < frames * channels; ++i)
            out[i] = static_cast<std::int16_t>(out[i] * g / 4096);
        return done;
    }

    Position position() const override {
        const int p = position_.load();
        return {p >> 8, p & 0xFF};
    }

  private:
    // Pattern and row, packed so that a reader on another thread sees both of one step.
    void setPosition(Position p) { position_.store((p.pattern & 0xFF) << 8 | (p.row & 0xFF)); }

    std::unique_ptr<openmpt::module> song_;
    std::atomic<int> gain_{4096};
    std::atomic<int> position_{0};
};

} // namespace

std::unique_ptr<Engine> makeEngine() {
    return std::make_unique<OpenmptEngine>();
}

std::optional<double> secondsTo(const std::vector<std::uint8_t> &module, int pattern) {
    try {
        openmpt::module song(module);
        return song.set_position_order_row(pattern, 0);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace sound
