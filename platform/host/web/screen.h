// The web host's screen and keyboard: each shown picture goes to the page, which draws the
// latest one when the browser next paints; keys come from the page's queue of key presses.
// The first picture after the sound output opened waits, with the page's prompt over it, until
// a click or key has started the sound.
#pragma once

#include <host/host.h>
#include <host/web/audio.h>
#include <host/web/clock.h>

#include <array>
#include <cstdint>

namespace host::web {

class Screen final : public Input, public Video {
  public:
    Screen(Clock &clock, WorkletSink &audio) : clock_(clock), audio_(audio) {}
    void poll(const KeySink &sink) override;
    void show(const Picture &picture, std::int64_t retrace, double at) override;
    void textMode() override;

  private:
    Clock &clock_;
    WorkletSink &audio_;
    std::array<std::uint8_t, 256 * 3> colours_{}; // the shown picture's DAC in eight-bit levels
};

} // namespace host::web
