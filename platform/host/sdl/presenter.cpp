// The window's screen on the sound's grid of retraces.
#include <host/sdl/presenter.h>

#include <cmath>

namespace host::sdl {
namespace {

// How far a picture may go up before or after its retrace's time on screen to keep to the
// grid point after the last picture's.
constexpr double kReach = 0.0015;

} // namespace

void Presenter::show(const Frame &frame, std::int64_t retrace, double at) {
    if (firstRetrace_ < 0) firstRetrace_ = retrace, firstAt_ = at;
    if (retrace > firstRetrace_)
        period_ = (at - firstAt_) / static_cast<double>(retrace - firstRetrace_);
    lastAt_ = at;
    drawing_ = false;
    // A picture whose moment has not come by the next retrace is late: it goes up now.
    if (due_) {
        due_.reset();
        present(kept_, keptRetrace_, keptAt_);
    }
    const std::optional<double> due = dueOfDrawn_;
    dueOfDrawn_.reset();
    if (!due || *due - presentCost_ <= clock_.now()) {
        present(frame, retrace, at);
        return;
    }
    pixels_.assign(frame.pixels, frame.pixels + frame.width * frame.height);
    dac_.assign(frame.dac, frame.dac + 768);
    kept_ = {pixels_.data(), frame.width, frame.height, dac_.data()};
    keptRetrace_ = retrace;
    keptAt_ = at;
    due_ = due;
}

void Presenter::textMode() {
    due_.reset();
    window_.textMode();
}

std::int64_t Presenter::drawnFrom(std::int64_t heard, bool moving, int rate) {
    const std::int64_t zero = timeZero_.load();
    if (zero < 0 || rate <= 0) return heard;
    if (drawing_) return drawnFrom_;
    drawing_ = true;
    const double now = clock_.now();
    const double next = lastAt_ + period_; // the retrace that hands this picture over
    // Seconds of the sound from time zero heard at that retrace.
    double heardAt = static_cast<double>(heard - zero) / rate;
    if (moving) heardAt += next - now;
    // The first grid point heard from that retrace on: the picture goes up when it is heard.
    // While the sound stands still, the grid point heard now, and the picture goes up at once.
    double k = moving ? std::ceil(heardAt / period_ - 1e-9) : std::floor(heardAt / period_);
    // A picture goes on from the grid point after the last one's while that falls within
    // reach of its retrace: a grid that sits close to the retraces would otherwise take
    // every wobble of the sound's reports for a point skipped or taken twice.
    if (moving && lastPoint_ && zero == lastZero_) {
        const double due = next + ((*lastPoint_ + 1) * period_ - heardAt);
        if (due >= next - kReach && due <= next + period_ + kReach) k = *lastPoint_ + 1;
    }
    if (moving) {
        dueOfDrawn_ = next + (k * period_ - heardAt);
        lastPoint_ = k;
    } else {
        lastPoint_.reset();
    }
    lastZero_ = zero;
    drawnFrom_ = zero + static_cast<std::int64_t>(std::floor((k - 1) * period_ * rate + 1e-6));
    return drawnFrom_;
}

void Presenter::presentBefore(double t, Clock &waitOn) {
    if (!due_ || *due_ - presentCost_ >= t) return;
    waitOn.sleepUntil(*due_ - presentCost_);
    due_.reset();
    present(kept_, keptRetrace_, keptAt_);
}

void Presenter::present(const Frame &frame, std::int64_t retrace, double at) {
    const double start = clock_.now();
    window_.show(frame, retrace, at);
    const double cost = clock_.now() - start;
    // What a present takes, so that it starts that much before its moment.
    presentCost_ = presentCost_ == 0 ? cost : 0.9 * presentCost_ + 0.1 * cost;
}

} // namespace host::sdl
