// What ruxrender says about a run on standard error: a progress line redrawn in place while
// it renders (only on a terminal), and a one-line summary at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ruxrender {

// Where the run stands at a retrace.
struct RunPoint {
    std::int64_t frame; // retraces so far, this one included
    double showSeconds; // the retrace's time on the virtual clock
    int pattern, row;   // the music's position (-1 before the player starts)
};

// The frames the run is likely to make in all, from what is known of its end: a frame limit,
// the retrace of the key, or the music's way to pattern 12 and the 64 fade frames after it.
struct RunEnd {
    std::optional<std::int64_t> stopAfter, keyAt;
    std::int64_t frameLimit = 0;
};
std::optional<std::int64_t> expectedFrames(const RunEnd &end, const RunPoint &now);

// The progress line on standard error, only when it is a terminal.
class Progress {
  public:
    explicit Progress(RunEnd end);
    // Redraws the line, at most a few times a second, once the run has taken half a second.
    void update(const RunPoint &now);
    // Takes the line off the terminal, so that what follows starts on a clean line.
    void clear();

  private:
    RunEnd end_;
    bool terminal_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

// The summary, without the program's name: frames, seconds of the show, seconds it took,
// and the files written.
std::string summaryLine(const RunPoint &last, double wallSeconds,
                        const std::vector<std::string> &written);

} // namespace ruxrender
