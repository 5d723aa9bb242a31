// The SDL2 window of the SDL host: its screen and its keyboard. The picture reaches the screen
// through SDL's renderer on a GPU, or through the window's own scaler into the window's
// surface where SDL's renderer would draw in software.
#include <formats/palette.h>
#include <host/sdl/keymap.h>
#include <host/sdl/quiet.h>
#include <host/sdl/window.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace host::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// GL drivers that draw on the processor, by words of the names they give in GL_RENDERER
// (lower case): there the window's own scaler costs a fraction of what SDL's renderer does.
constexpr const char *kSoftwareGl[] = {
    "llvmpipe", "softpipe", "swrast", "software", "mesa x11", "gdi generic", "basic render driver"};

// How RUXINTRO_RENDERER asks the picture to reach the screen.
enum class Way { Choose, Renderer, Scaler };

Way askedWay(bool vsync) {
    const char *v = std::getenv("RUXINTRO_RENDERER");
    if (v && std::strcmp(v, "gpu") == 0) return Way::Renderer;
    if (v && std::strcmp(v, "cpu") == 0) return Way::Scaler;
    return vsync ? Way::Renderer : Way::Choose; // only the renderer waits for vsync
}

// Why SDL has no display to show a window on: `found` (what SDL found), after the displays
// the environment names that did not answer. SDL tries every display DISPLAY and
// WAYLAND_DISPLAY name before its invisible drivers, unless SDL_VIDEODRIVER picks one.
std::string noDisplay(const std::string &found) {
    const char *picked = std::getenv("SDL_VIDEODRIVER");
    std::vector<std::string> named;
    if (!picked || !*picked)
        for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char *v = std::getenv(variable); v && *v)
                named.push_back(std::string(variable) + "=" + v);
    if (named.empty()) return "no display: " + found;
    if (named.size() == 1) return "no display: " + named[0] + " does not answer; " + found;
    return "no display: neither " + named[0] + " nor " + named[1] + " answers; " + found;
}

// A surface whose pixels the scaler writes as they are: 32 bits, 8 to each colour.
bool scalerWrites(const SDL_PixelFormat &f) {
    return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
}

} // namespace

// A GL renderer's context is current from its creation on; any other renderer that SDL counts
// as accelerated (Direct3D, Metal) draws on a GPU.
bool drawsInSoftware(SDL_Renderer *renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
    using GetString = const GLubyte *(APIENTRY *)(GLenum);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte *name = getString ? getString(GL_RENDERER) : nullptr;
    return name && glDrawsInSoftware(reinterpret_cast<const char *>(name));
}

bool glDrawsInSoftware(const char *glRenderer) {
    std::string lower(glRenderer);
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(std::begin(kSoftwareGl), std::end(kSoftwareGl),
                       [&](const char *w) { return lower.find(w) != std::string::npos; });
}

Window::~Window() {
    close();
}

bool Window::open(std::string &reason) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (quietly([] { return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }) != 0) {
        reason = noDisplay(SDL_GetError());
        return false;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
        reason = noDisplay(std::string("SDL found only its invisible '") +
                           (driver ? driver : "none") + "' video driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    window_ = SDL_CreateWindow("RUXINTRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail(reason, "cannot open the window");
    const char *vs = std::getenv("RUXINTRO_VSYNC");
    const bool vsync = vs && std::strcmp(vs, "1") == 0;
    const Way way = askedWay(vsync);
    if (way != Way::Scaler && openRenderer(vsync) && way == Way::Choose &&
        drawsInSoftware(renderer_))
        closeRenderer();
    if (!renderer_ && way != Way::Renderer) {
        // The window's surface as X11 keeps it, not one more GL texture. A video driver with
        // no such surface (Wayland's, KMS's) leaves the picture to the renderer after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(window_) && (way == Way::Scaler || !openRenderer(vsync)))
            return fail(reason, "cannot draw into the window");
    }
    if (way == Way::Renderer && !renderer_) return fail(reason, "cannot create a renderer");
    // The thread that opens the window draws and presents every picture, each due at its
    // retrace: a high priority, where the system grants one (to root, or through RealtimeKit),
    // keeps busy cores from making it late. Without one it runs as before.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
    // Black at once, before the program sets its mode.
    static const std::uint8_t blank[kWidth * kHeight] = {};
    static const std::uint8_t blankDac[768] = {};
    present({blank, kWidth, kHeight, blankDac});
    return true;
}

bool Window::openRenderer(bool vsync) {
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) return false;
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (!picture_) {
        closeRenderer();
        return false;
    }
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    return true;
}

void Window::closeRenderer() {
    if (upscaled_) SDL_DestroyTexture(upscaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    upscaled_ = picture_ = nullptr;
    renderer_ = nullptr;
    sx_ = sy_ = 0;
}

void Window::poll(const KeySink &sink) {
    pumpEvents();
    while (!keys_.empty()) {
        std::uint16_t w = keys_.front();
        keys_.pop_front();
        sink(w);
    }
}

void Window::show(const Picture &picture, std::int64_t, double) {
    pumpEvents();
    if (window_) present(picture);
}

bool Window::fail(std::string &reason, const char *what) {
    reason = std::string(what) + ": " + SDL_GetError();
    close();
    return false;
}

void Window::close() {
    const bool open = window_ || renderer_;
    closeRenderer();
    if (window_) SDL_DestroyWindow(window_);
    if (open) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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
        } else if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
                   e.type == SDL_RENDER_DEVICE_RESET) {
            redraw_ = true; // resized, uncovered, or the textures lost
        }
    }
}

void Window::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
}

void Window::updateTable(const Picture &picture, Uint32 format) {
    if (format == lutFormat_ && std::memcmp(picture.dac, lutDac_.data(), lutDac_.size()) == 0)
        return;
    SDL_PixelFormat *f = SDL_AllocFormat(format);
    if (!f) return;
    for (int i = 0; i < 256; ++i)
        lut_[i] = SDL_MapRGB(f, formats::eightBitLevel(picture.dac[i * 3]),
                             formats::eightBitLevel(picture.dac[i * 3 + 1]),
                             formats::eightBitLevel(picture.dac[i * 3 + 2]));
    SDL_FreeFormat(f);
    std::memcpy(lutDac_.data(), picture.dac, lutDac_.size());
    lutFormat_ = format;
}

bool Window::alreadyShown(const Picture &picture) const {
    const std::size_t n = static_cast<std::size_t>(picture.width) * picture.height;
    return !redraw_ && shownPixels_.size() == n &&
           std::memcmp(shownPixels_.data(), picture.pixels, n) == 0 &&
           std::memcmp(shownDac_.data(), picture.dac, shownDac_.size()) == 0;
}

void Window::present(const Picture &picture) {
    if (picture.width <= 0 || picture.height <= 0 || alreadyShown(picture)) return;
    if (!(renderer_ ? presentByRenderer(picture) : presentByScaler(picture))) return;
    redraw_ = false;
    shownPixels_.assign(picture.pixels,
                        picture.pixels + static_cast<std::size_t>(picture.width) * picture.height);
    std::memcpy(shownDac_.data(), picture.dac, shownDac_.size());
}

bool Window::presentByRenderer(const Picture &picture) {
    updateTable(picture, SDL_PIXELFORMAT_ARGB8888);
    void *pixels;
    int pitch;
    if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return false;
    const int w = std::min(picture.width, kWidth), h = std::min(picture.height, kHeight);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(pixels) + y * pitch);
        const std::uint8_t *src = picture.pixels + y * picture.width;
        for (int x = 0; x < w; ++x) row[x] = lut_[src[x]];
    }
    SDL_UnlockTexture(picture_);
    int ow, oh;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
    const Rect a = pictureArea(ow, oh);
    const SDL_Rect area{a.x, a.y, a.w, a.h};
    // Nearest neighbour up to whole multiples of 320 x 200 at least the area's size.
    const int sx = wholeMultiple(kWidth, a.w), sy = wholeMultiple(kHeight, a.h);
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
    return true;
}

bool Window::presentByScaler(const Picture &picture) {
    SDL_Surface *s = SDL_GetWindowSurface(window_);
    if (!s || s->w <= 0 || s->h <= 0) return false;
    const bool direct = scalerWrites(*s->format);
    const bool fresh = redraw_ || s->pixels != surfacePixels_;
    updateTable(picture, direct ? s->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888});
    scaler_.resize(picture.width, picture.height, s->w, s->h);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    std::uint32_t *out;
    std::ptrdiff_t pitch;
    if (direct) {
        out = static_cast<std::uint32_t *>(s->pixels);
        pitch = s->pitch;
    } else {
        staging_.resize(static_cast<std::size_t>(s->w) * s->h);
        out = staging_.data();
        pitch = static_cast<std::ptrdiff_t>(s->w) * 4;
    }
    // The borders stay as they are drawn until the window changes.
    if (fresh)
        scaler_.fillBorders(out, pitch, direct ? SDL_MapRGB(s->format, 0, 0, 0) : 0xFF000000u);
    scaler_.scale(picture.pixels, lut_.data(), out, pitch);
    if (!direct)
        SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_ARGB8888, out, static_cast<int>(pitch),
                          s->format->format, s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    surfacePixels_ = s->pixels;
    return SDL_UpdateWindowSurface(window_) == 0;
}

} // namespace host::sdl
