// The log of the steps a song engine mixed somewhere else than in this process (the page's
// worklet): where each step's sound ends in the frames of the output that plays it, and where
// it left the song. The song heard now is looked up in it by the frame being heard.
#pragma once

#include <sound/engine.h>

#include <cstddef>
#include <deque>

namespace sound {

class HeardLog {
  public:
    // About 5 s of steps: older ones are dropped.
    static constexpr std::size_t kSize = 512;

    void clear();
    // A step whose sound ends at frame `end` and that left the song at `p`; steps come in
    // the order they play.
    void add(double end, Position p);
    // Where the song was at the end of the step heard at `frame`: the last step whose sound
    // ended no later than it. Before the oldest step kept, that step; before the first
    // step, the song's start.
    Position at(double frame) const;

  private:
    struct Step {
        double end;
        Position position;
    };
    std::deque<Step> steps_;
    bool trimmed_ = false; // steps were dropped from the log's start
};

} // namespace sound
