// The SDL2 host: the wall clock from the host's start, the window, and SDL audio.
#include <host/sdl/audio.h>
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
    Video &video() override { return window_; }
    host::Audio &audio() override { return audio_; }

  private:
    Window window_;
    Audio audio_;
    WallClock clock_; // destroyed first: no timer ticks into the audio or the window after it
};

} // namespace

bool foundNoSound() {
    return Audio::noneFound();
}

std::unique_ptr<Host> open(std::string &reason) {
    auto h = std::make_unique<SdlHost>();
    if (!h->open(reason)) return nullptr;
    return h;
}

} // namespace host::sdl
