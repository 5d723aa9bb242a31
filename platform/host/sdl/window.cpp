// The SDL2 window of the SDL host: its screen and its keyboard.
#include <host/sdl/keymap.h>
#include <host/sdl/quiet.h>
#include <host/sdl/window.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// A six-bit DAC level shown as an eight-bit level.
Uint32 expand(std::uint8_t v) {
    return static_cast<Uint32>((v << 2) | (v >> 4));
}

} // namespace

Window::~Window() {
    close();
}

bool Window::open(std::string &reason) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (quietly([] { return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }) != 0) {
        reason = std::string("no display: ") + SDL_GetError();
        return false;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
        reason = std::string("no display: SDL found only its invisible '") +
                 (driver ? driver : "none") + "' video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    window_ = SDL_CreateWindow("RUXINTRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail(reason, "cannot open the window");
    const char *vs = std::getenv("RUXINTRO_VSYNC");
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (vs && std::strcmp(vs, "1") == 0) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) return fail(reason, "cannot create a renderer");
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (!picture_) return fail(reason, "cannot create the picture texture");
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    // Black at once, before the program sets its mode.
    static const std::uint8_t blank[kWidth * kHeight] = {};
    static const std::uint8_t blankDac[768] = {};
    present({blank, kWidth, kHeight, blankDac});
    return true;
}

void Window::poll(const KeySink &sink) {
    pumpEvents();
    while (!keys_.empty()) {
        std::uint16_t w = keys_.front();
        keys_.pop_front();
        sink(w);
    }
}

void Window::show(const Frame &frame, std::int64_t) {
    pumpEvents();
    if (window_) present(frame);
}

bool Window::fail(std::string &reason, const char *what) {
    reason = std::string(what) + ": " + SDL_GetError();
    close();
    return false;
}

void Window::close() {
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    upscaled_ = picture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void Window::pumpEvents() {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            keys_.push_back(0x011B); // closing the window is taken as Esc
        } else if (e.type == SDL_KEYDOWN) {
            const SDL_Keysym &k = e.key.keysym;
            if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) &&
                (k.mod & KMOD_ALT)) {
                if (!e.key.repeat) toggleFullscreen();
                continue;
            }
            if (auto w = keyWord(k.scancode, k.mod)) keys_.push_back(*w);
        }
    }
}

void Window::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::upload(const Frame &frame) {
    if (!lutValid_ || std::memcmp(frame.dac, lutDac_.data(), lutDac_.size()) != 0) {
        for (int i = 0; i < 256; ++i)
            lut_[i] = 0xFF000000u | expand(frame.dac[i * 3]) << 16 |
                      expand(frame.dac[i * 3 + 1]) << 8 | expand(frame.dac[i * 3 + 2]);
        std::memcpy(lutDac_.data(), frame.dac, lutDac_.size());
        lutValid_ = true;
    }
    void *pixels;
    int pitch;
    if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
    const int w = std::min(frame.width, kWidth), h = std::min(frame.height, kHeight);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(pixels) + y * pitch);
        const std::uint8_t *src = frame.pixels + y * frame.width;
        for (int x = 0; x < w; ++x) row[x] = lut_[src[x]];
    }
    SDL_UnlockTexture(picture_);
}

void Window::present(const Frame &frame) {
    upload(frame);
    int ow, oh;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    // The largest 4:3 area that fits, centred, its other side rounded to the nearest pixel
    // (500 rows give 667 columns, 1120 columns 840 rows).
    int aw = ow, ah = (ow * 3 + 2) / 4;
    if (ah > oh) {
        ah = oh;
        aw = (oh * 4 + 1) / 3;
    }
    SDL_Rect area{(ow - aw) / 2, (oh - ah) / 2, aw, ah};
    // Nearest neighbour up to whole multiples of 320 x 200 at least the area's size.
    int sx = std::max(1, (aw + kWidth - 1) / kWidth);
    int sy = std::max(1, (ah + kHeight - 1) / kHeight);
    if (!upscaled_ || sx != sx_ || sy != sy_) {
        if (upscaled_) SDL_DestroyTexture(upscaled_);
        upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      kWidth * sx, kHeight * sy);
        if (upscaled_) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
        sx_ = sx;
        sy_ = sy;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (upscaled_) {
        SDL_SetRenderTarget(renderer_, upscaled_);
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, upscaled_, nullptr, &area);
    } else {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, picture_, nullptr, &area);
    }
    SDL_RenderPresent(renderer_);
}

} // namespace host::sdl
