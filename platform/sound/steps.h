// The lengths of the player's steps in frames of sound: a step is one call of the player's
// routine, which is seldom a whole number of frames, so the fraction of a frame left over is
// carried into the next step. The mixer steps by it here, and the page's worklet by the same
// code in its own module, so that both make steps of the same lengths.
#pragma once

#include <cmath>
#include <cstddef>

namespace sound {

// One call of the player's routine: 11931 counts of the 1,193,182 Hz timer, in seconds.
inline constexpr double kRoutinePeriod = 11931.0 / 1193182.0;

class StepFrames {
  public:
    // Steps of `seconds` each, the carry back at nothing: the lengths a song's steps have
    // from its start, wherever it starts.
    void restart(double seconds = kRoutinePeriod) {
        seconds_ = seconds;
        carry_ = 0;
    }
    // The frames of the next step at `rate` Hz.
    std::size_t next(int rate) {
        const double exact = carry_ + seconds_ * rate;
        const double frames = std::floor(exact);
        carry_ = exact - frames;
        return static_cast<std::size_t>(frames);
    }

  private:
    double seconds_ = kRoutinePeriod;
    double carry_ = 0;
};

} // namespace sound
