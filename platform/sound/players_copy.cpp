// The player's copy of a module. libopenmpt reads some versions of the module format
// otherwise than our reader does, so it is handed the module as our reader loaded it,
// re-encoded by our writer in version 13, never the file itself; and where it reads a field
// otherwise than the module means it, its copy says it libopenmpt's way.
#include <sound/players_copy.h>

#include <amfwrite.h>

#include <map>

namespace sound {

std::vector<std::uint8_t> playersCopy(const MODULE &m) {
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
    return amfwrite::encode(song);
}

} // namespace sound
