// The player's engine on libopenmpt in this process, playing the player's copy of the module
// (players_copy.h), never the file itself.
#include <sound/player.h>
#include <sound/players_copy.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <exception>

namespace sound {
namespace {

class OpenmptPlayer final : public Player {
  public:
    explicit OpenmptPlayer(const std::vector<std::uint8_t> &bytes) : module_(bytes) {
        // No dither: the same module renders the same sound on every run.
        module_.ctl_set_integer("dither", 0);
    }
    void setLoop(bool loop) { module_.set_repeat_count(loop ? -1 : 0); }

    std::size_t render(int rate, int channels, std::int16_t *out, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t n =
                channels == 2 ? module_.read_interleaved_stereo(rate, frames - done, out + 2 * done)
                              : module_.read(rate, frames - done, out + done);
            if (n == 0) break; // the song has ended
            done += n;
        }
        std::fill(out + done * static_cast<std::size_t>(channels),
                  out + frames * static_cast<std::size_t>(channels), std::int16_t{0});
        position_ = {module_.get_current_order(), module_.get_current_row()};
        return done;
    }
    Position position() const override { return position_; }

  private:
    openmpt::module module_;
    Position position_;
};

} // namespace

std::unique_ptr<Player> makePlayer(const MODULE &module, bool loop) {
    try {
        auto p = std::make_unique<OpenmptPlayer>(playersCopy(module));
        p->setLoop(loop);
        return p;
    } catch (const std::exception &) {
        return nullptr; // libopenmpt refused the module
    }
}

} // namespace sound
