// The SDL2 window: the screen and the keyboard of the SDL host. Each shown frame goes
// through the DAC into a 320x200 texture, is enlarged by nearest neighbour to a whole
// multiple of the largest 4:3 area that fits and then smoothly down to that area, so every
// pixel has the same size. Presented without the host's vsync unless RUXINTRO_VSYNC=1.
#pragma once

#include <host/host.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace host::sdl {

class Window final : public Input, public Video {
  public:
    ~Window() override;
    // Opens the window ("RUXINTRO", 960 x 720) and shows black; false with `reason` set
    // when there is no display or SDL fails.
    bool open(std::string &reason);

    void poll(const KeySink &sink) override;
    void show(const Frame &frame, std::int64_t retrace) override;
    void textMode() override { close(); }

  private:
    bool fail(std::string &reason, const char *what);
    void close();
    // Handles the window's events: keys are kept for poll(), Alt+Enter toggles fullscreen,
    // closing the window is taken as Esc.
    void pumpEvents();
    void toggleFullscreen();
    void upload(const Frame &frame);
    void present(const Frame &frame);

    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *picture_ = nullptr;
    SDL_Texture *upscaled_ = nullptr;
    int sx_ = 0, sy_ = 0;
    std::deque<std::uint16_t> keys_;
    std::array<Uint32, 256> lut_{};
    std::array<std::uint8_t, 768> lutDac_{};
    bool lutValid_ = false;
};

} // namespace host::sdl
