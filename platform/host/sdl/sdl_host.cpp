// The SDL2 host: the wall clock from the host's start, the window, and the window's sound
// output (PulseAudio, or SDL audio).
#include <host/sdl/output.h>
#include <host/sdl/sdl_host.h>
#include <host/sdl/window.h>
#include <host/wall_clock.h>

#include <algorithm>
#include <atomic>

namespace host::sdl {
namespace {

// The window's screen, noting when each retrace's picture is shown, so that the sound output
// knows when the picture being drawn now will be seen.
class TimedScreen final : public Video, public PictureTimes {
  public:
    TimedScreen(Window &window, const Clock &clock) : window_(window), clock_(clock) {}

    void show(const Frame &frame, std::int64_t retrace) override {
        const double at = clock_.now();
        if (firstRetrace_ < 0) firstRetrace_ = retrace, firstAt_ = at;
        if (retrace > firstRetrace_)
            period_ = (at - firstAt_) / static_cast<double>(retrace - firstRetrace_);
        lastAt_ = at;
        window_.show(frame, retrace);
    }
    void textMode() override { window_.textMode(); }

    // The next retrace comes a period after the last; its picture stays a period.
    double untilSeen(double now) const override {
        const double period = period_.load();
        const double next = lastAt_.load() + period;
        return std::clamp(next - now, 0.0, period) + period / 2;
    }

  private:
    Window &window_;
    const Clock &clock_;
    std::int64_t firstRetrace_ = -1;
    double firstAt_ = 0;
    std::atomic<double> lastAt_{0};
    std::atomic<double> period_{1.0 / 70};
};

class SdlHost final : public Host {
  public:
    bool open(std::string &reason) { return window_.open(reason); }
    Clock &clock() override { return clock_; }
    Input &input() override { return window_; }
    Video &video() override { return screen_; }
    host::Audio &audio() override { return output_; }

  private:
    Window window_;
    TimedScreen screen_{window_, clock_};
    Output output_{clock_, screen_};
    WallClock clock_; // destroyed first: no timer ticks into the output or the window after it
};

} // namespace

bool foundNoSound() {
    return Output::noneFound();
}

std::unique_ptr<Host> open(std::string &reason) {
    auto h = std::make_unique<SdlHost>();
    if (!h->open(reason)) return nullptr;
    return h;
}

} // namespace host::sdl
