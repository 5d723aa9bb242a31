// The SDL2 window: the screen and the keyboard of the SDL host. Each shown picture is enlarged
// by nearest neighbour to a whole multiple of the largest 4:3 area that fits and then
// smoothly down to that area, so every pixel has the same size: by SDL's renderer where its
// GL draws on a GPU, else by the window's own scaler (scaler.h) into the window's surface.
// Presented without the host's vsync unless RUXINTRO_VSYNC=1.
#pragma once

#include <host/host.h>
#include <host/sdl/scaler.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace host::sdl {

// True when `renderer` draws on the processor: SDL's software renderer, or its GL renderer on a
// GL that draws in software (llvmpipe, softpipe and the like).
bool drawsInSoftware(SDL_Renderer *renderer);
// True when `glRenderer`, a GL driver's name for itself (GL_RENDERER), is one of a driver
// that draws on the processor.
bool glDrawsInSoftware(const char *glRenderer);

class Window final : public Input, public Video {
  public:
    ~Window() override;
    // Opens the window ("RUXINTRO", 960 x 720) and shows black; false with `reason` set
    // when there is no display or SDL fails.
    bool open(std::string &reason);

    void poll(const KeySink &sink) override;
    void show(const Picture &picture, std::int64_t retrace, double at) override;
    void textMode() override { close(); }

  private:
    bool fail(std::string &reason, const char *what);
    void close();
    // Sets up SDL's renderer and its two textures; false when it cannot.
    bool openRenderer(bool vsync);
    void closeRenderer();
    // Handles the window's events: keys are kept for poll(), Alt+Enter toggles fullscreen,
    // closing the window is taken as Esc, and any change to the window has the next picture
    // drawn in full.
    void pumpEvents();
    void toggleFullscreen();
    // The colour table of the picture's DAC in SDL pixel format `format`, kept until either
    // changes.
    void updateTable(const Picture &picture, Uint32 format);
    // True when the window shows `picture` already, with its DAC, and nothing has changed.
    bool alreadyShown(const Picture &picture) const;
    // Shows `picture` unless it is shown already; what was shown is kept for the next time.
    void present(const Picture &picture);
    // Draws and presents `picture` one way or the other; false when SDL fails.
    bool presentByRenderer(const Picture &picture);
    bool presentByScaler(const Picture &picture);

    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr; // null when the window's own scaler draws
    SDL_Texture *picture_ = nullptr;
    SDL_Texture *upscaled_ = nullptr;
    int sx_ = 0, sy_ = 0;
    Scaler scaler_;
    std::vector<std::uint32_t> staging_; // the scaler's output for a surface of another format
    void *surfacePixels_ = nullptr;      // the window surface's pixels last drawn into
    std::deque<std::uint16_t> keys_;
    std::array<Uint32, 256> lut_{};
    std::array<std::uint8_t, 768> lutDac_{};
    Uint32 lutFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    std::vector<std::uint8_t> shownPixels_; // the picture on screen, to skip a repeat of it
    std::array<std::uint8_t, 768> shownDac_{};
    bool redraw_ = true; // the window changed: the next picture is drawn in full
};

} // namespace host::sdl
