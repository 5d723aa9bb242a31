// The SDL2 host. Time is the wall clock from the host's start; waits sleep until absolute
// deadlines, so frames keep their pace whatever each one costs.
#include <host/sdl/audio.h>
#include <host/sdl/sdl_host.h>
#include <host/sdl/window.h>

#include <chrono>
#include <thread>

namespace host::sdl {
namespace {

class WallClock final : public Clock {
  public:
    double now() const override {
        return std::chrono::duration<double>(Steady::now() - start_).count();
    }
    void sleepUntil(double t) override {
        std::this_thread::sleep_until(start_ + std::chrono::duration_cast<Steady::duration>(
                                                   std::chrono::duration<double>(t)));
    }

  private:
    using Steady = std::chrono::steady_clock;
    Steady::time_point start_ = Steady::now();
};

class SdlHost final : public Host {
  public:
    bool open(std::string &reason) { return window_.open(reason); }
    Clock &clock() override { return clock_; }
    Input &input() override { return window_; }
    Video &video() override { return window_; }
    host::Audio &audio() override { return audio_; }

  private:
    WallClock clock_;
    Window window_;
    Audio audio_; // closed before the window, whose video subsystem SDL keeps apart
};

} // namespace

std::unique_ptr<Host> open(std::string &reason) {
    auto h = std::make_unique<SdlHost>();
    if (!h->open(reason)) return nullptr;
    return h;
}

} // namespace host::sdl
