// The player's engine on libopenmpt. libopenmpt reads some versions of the module format
// otherwise than our reader does, so it is handed the module as our reader loaded it,
// re-encoded by our writer in version 13, never the file itself; and where it reads a field
// otherwise than the module means it, its copy says it libopenmpt's way.
#include <sound/player.h>

#include <amfwrite.h>

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <exception>
#include <map>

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

// The copy libopenmpt plays.
amfwrite::Song playersCopy(const MODULE &m) {
    amfwrite::Song song = amfwrite::fromModule(m, 13);
    // libopenmpt ignores the loop of an instrument whose type byte is 0: every instrument
    // with sample bytes is marked a sample.
    for (amfwrite::Instrument &ins : song.instruments)
        if (ins.sample != 0) ins.type = 1;
    // A row of no ticks would never end: a speed of 0 plays as 6.
    if (song.speed == 0) song.speed = 6;
    // A track whose entries run out before an end entry goes on into the 3 bytes behind
    // them (a version 1 trailer): that entry is written out for the player. The writer made
    // one block per distinct track, in order of the track number that first plays it.
    std::map<const TRACK *, std::size_t> seen;
    for (unsigned t = 1; t <= m.trackCount; ++t) {
        const TRACK *track = m.tracks[t];
        if (!track || !seen.emplace(track, seen.size()).second) continue;
        const NOTE spare = track->note[track->size];
        const bool ended = track->size > 0 && track->note[track->size - 1].timesig == 0xFF;
        if (!ended && spare.timesig != 0xFF) song.blocks[seen[track]].entries.push_back(spare);
    }
    return song;
}

} // namespace

std::unique_ptr<Player> makePlayer(const MODULE &module, bool loop) {
    try {
        auto p = std::make_unique<OpenmptPlayer>(amfwrite::encode(playersCopy(module)));
        p->setLoop(loop);
        return p;
    } catch (const std::exception &) {
        return nullptr; // libopenmpt refused the module
    }
}

} // namespace sound
