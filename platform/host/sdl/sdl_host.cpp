// The SDL2 host: the wall clock from the host's start, the window with its presenter, and
// the window's sound output (PulseAudio, or SDL audio).
#include <host/sdl/output.h>
#include <host/sdl/presenter.h>
#include <host/sdl/sdl_host.h>
#include <host/sdl/window.h>
#include <host/wall_clock.h>

#include <functional>

namespace host::sdl {
namespace {

// The wall clock, presenting the window's kept pictures at their moments while the program
// waits.
class PresentingClock final : public Clock {
  public:
    explicit PresentingClock(Presenter &pictures) : pictures_(pictures) {}
    double now() const override { return wall_.now(); }
    void sleepUntil(double t) override {
        pictures_.presentBefore(t, wall_);
        wall_.sleepUntil(t);
    }
    int addTimer(double period, std::function<void()> tick) override {
        return wall_.addTimer(period, std::move(tick));
    }
    void removeTimer(int id) override { wall_.removeTimer(id); }

  private:
    Presenter &pictures_;
    WallClock wall_;
};

class SdlHost final : public Host {
  public:
    bool open(std::string &reason) { return window_.open(reason); }
    Clock &clock() override { return clock_; }
    Input &input() override { return window_; }
    Video &video() override { return presenter_; }
    host::Audio &audio() override { return output_; }
    // The window closes in text mode, and the text screen is the terminal again.
    bool textScreenIsTerminal() const override { return true; }

  private:
    Window window_;
    Presenter presenter_{window_, clock_};
    Output output_{presenter_};
    PresentingClock clock_{presenter_}; // destroyed first: no timer ticks after it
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
