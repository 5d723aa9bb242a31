// The show's start-up as the intro's driver makes it, for the benchmarks: on the headless
// host, from the generated data folder, with a simulated Sound Blaster 16 playing the score.
#pragma once

namespace benchshow {

// Enters the data folder and starts the show once: the mode, the palette, the two pages, the
// eight pictures, colours 1 and 3, the sound. False (after the first call too) when the data
// folder cannot be entered.
bool start();

} // namespace benchshow
