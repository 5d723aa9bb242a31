// The web host: its clock, its screen and keyboard, and its sound output.
#include <host/web/audio.h>
#include <host/web/clock.h>
#include <host/web/screen.h>
#include <host/web/web_host.h>

namespace host::web {
namespace {

class WebHost final : public Host {
  public:
    host::Clock &clock() override { return clock_; }
    Input &input() override { return screen_; }
    Video &video() override { return screen_; }
    host::SoundDevice &audio() override { return audio_; }

  private:
    Clock clock_;
    WorkletSink audio_;
    Screen screen_{clock_, audio_};
};

} // namespace

std::unique_ptr<Host> open() {
    return std::make_unique<WebHost>();
}

} // namespace host::web
