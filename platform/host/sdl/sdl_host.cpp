// The SDL2 host: the window, the sound output chosen from the window's table of outputs, the
// clock that output paces, and the presenter that puts each picture up when its sound is
// heard.
#include <host/paced_clock.h>
#include <host/presenter.h>
#include <host/sdl/output.h>
#include <host/sdl/sdl_host.h>
#include <host/sdl/window.h>
#include <host/wall_clock.h>

namespace host::sdl {
namespace {

class SdlHost final : public Host {
  public:
    bool open(std::string &reason) { return window_.open(reason); }
    Clock &clock() override { return clock_; }
    Input &input() override { return window_; }
    Video &video() override { return presenter_; }
    host::SoundDevice &audio() override { return clock_.audio(); }
    // The window closes in text mode, and the text screen is the terminal again.
    bool textScreenIsTerminal() const override { return true; }

  private:
    Window window_;
    ChosenDevice output_;
    WallClock wall_;
    PacedClock clock_{output_, wall_};
    Presenter presenter_{window_, clock_};
};

} // namespace

bool foundNoSound() {
    return ChosenDevice::noneFound();
}

std::unique_ptr<Host> open(std::string &reason) {
    auto h = std::make_unique<SdlHost>();
    if (!h->open(reason)) return nullptr;
    return h;
}

} // namespace host::sdl
