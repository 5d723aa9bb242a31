// The window's screen, keeping its pictures on the sound. A picture shown at retrace k of the
// headless clock was drawn from the music written one retrace earlier and is on screen while
// the music of retrace k plays. Here the sound is heard later than it is written and its
// frames fall anywhere between two retraces, so the presenter puts each picture on a grid of
// retraces counted from the sound's time zero: the picture being drawn is drawn from the
// music one retrace before its grid point, and presented at the moment the grid point is
// heard, a fraction of a retrace after the retrace that handed it over.
#pragma once

#include <host/host.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace host::sdl {

class Presenter final : public Video {
  public:
    // Presents on `screen` (the window) by `clock`.
    Presenter(Video &screen, const Clock &clock) : window_(screen), clock_(clock) {}

    // Keeps the picture until its moment to be presented, presenting the one before first.
    // The retraces' own moments give the period of the grid, exactly as the program keeps it.
    void show(const Frame &frame, std::int64_t retrace, double at) override;
    void textMode() override;

    // Frame `frame` of the written sound is time zero of the pictures' grid; -1: none (the
    // pictures are presented as they come). From any thread.
    void setTimeZero(std::int64_t frame) { timeZero_ = frame; }
    // The frame of the sound the picture being drawn now is drawn from: one retrace before
    // its point on the grid, which is chosen so that it is heard while that picture is the
    // newest, from `heard`, the frame of the `rate` Hz sound heard now, moving on when
    // `moving`. Before a time zero, `heard` itself.
    std::int64_t drawnFrom(std::int64_t heard, bool moving, int rate);
    // Presents a kept picture whose moment falls before `t` on the clock, at that moment;
    // the clock's waits call it.
    void presentBefore(double t, Clock &waitOn);

  private:
    void present(const Frame &frame, std::int64_t retrace, double at);

    Video &window_;
    const Clock &clock_;
    std::atomic<std::int64_t> timeZero_{-1};
    // The retraces shown: the first and the last, and the period they give.
    std::int64_t firstRetrace_ = -1;
    double firstAt_ = 0, lastAt_ = 0;
    double period_ = 1.0 / 70;
    // The picture being drawn: when it is to be presented, once drawnFrom() chose it.
    bool drawing_ = false;
    std::int64_t drawnFrom_ = 0;
    std::optional<double> dueOfDrawn_;
    // The grid point of the last picture drawn while the sound moved, and its time zero.
    std::optional<double> lastPoint_;
    std::int64_t lastZero_ = -1;
    // The picture kept for its moment.
    std::vector<std::uint8_t> pixels_, dac_;
    Frame kept_{};
    std::int64_t keptRetrace_ = 0;
    double keptAt_ = 0;
    std::optional<double> due_;
    double presentCost_ = 0; // seconds a present takes, on average
};

} // namespace host::sdl
