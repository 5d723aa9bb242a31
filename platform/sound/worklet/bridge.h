// The browser's song engine's bridge to its page half (engine.js): the commands that half
// hands on to the worklet as the messages of their names (messages.js), the steps the
// worklet reported back, and the frame heard. The page object is the one the web host gives
// the program (Module.ruxPage); the host only carries it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sound::worklet {

// One step the worklet played: the frame of the page's sound at which its sound ends, and
// the pattern (in play order) and row where it left the song.
struct Step {
    double end;
    int pattern;
    int row;
};

// Song `song` from `size` bytes of the player's copy, looping when `loop`, each step
// `stepSeconds` long.
void play(int song, const std::uint8_t *bytes, std::size_t size, bool loop, double stepSeconds);
// Silence, and no song.
void stop();
// The gain, out of 4096, from step `fromStep` of the song on (counted from 0); at once when
// the worklet has gone past it.
void setGain(int gain, std::int64_t fromStep);
// Up to `max` of the steps of song `song` reported since the last call, oldest first, into
// `out`; the number given. Steps of other songs are dropped.
std::size_t takeSteps(int song, Step *out, std::size_t max);
// The frame of the page's sound heard now.
double heardFrame();
// Tells the page where the song heard now is, as the layer found it, for its measurements.
void heardPlace(int pattern, int row);

} // namespace sound::worklet
