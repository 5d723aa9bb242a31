// The SDL2 window: each retrace the display page goes through the DAC into a 320x200
// texture, is enlarged by nearest neighbour to a whole multiple of the 4:3 area and then
// smoothly down to that area, so every pixel has the same size. Frames are paced by
// sleeping until absolute retrace deadlines, and presented without the host's vsync unless
// RUXINTRO_VSYNC=1.
#include "window_backend.h"
#include "keymap.h"

#include <dos.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace sdlwin {
namespace {

using Clock = std::chrono::steady_clock;

// Starts SDL's video with standard error silenced: the host's display libraries print their
// own complaints while SDL tries each video driver, and SDL's error says what failed.
int initVideoQuietly() {
    // Flushing first sends any text already buffered to the real standard error rather than to
    // /dev/null.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    // The redirection needs both descriptors. If either is missing, SDL still starts and its
    // messages stay visible. It acts on the whole process, so other threads' error output is lost
    // too until the second dup2.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    int result = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
    if (null >= 0) ::close(null);
    if (saved >= 0) ::close(saved);
    return result;
}

// Declared ahead because waitRetrace calls it, while its body needs the complete class and
// g_window.
void pollKeys();

class WindowBackend final : public modex::Backend {
  public:
    ~WindowBackend() override { close(); }

    bool open(std::string &reason) {
        // Must precede SDL's start: SDL then leaves SIGINT and SIGTERM alone, so Ctrl-C ends the
        // program instead of arriving as SDL_QUIT, which pollKeys turns into Esc.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (initVideoQuietly() != 0) {
            reason = std::string("no display: ") + SDL_GetError();
            return false;
        }
        const char *driver = SDL_GetCurrentVideoDriver();
        if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
            reason = std::string("no display: SDL found only its invisible '") +
                     (driver ? driver : "none") + "' video driver";
            // Undone here directly, since close() quits SDL only when a window or renderer exists.
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        window_ = SDL_CreateWindow("RUXINTRO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                   720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return fail(reason, "cannot open the window");
        const char *vs = std::getenv("RUXINTRO_VSYNC");
        Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
        if (vs && std::strcmp(vs, "1") == 0) flags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_ACCELERATED);
        // Without the accelerated flag SDL may also pick its software renderer. Render targets
        // stay required, because present() draws into upscaled_.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) return fail(reason, "cannot create a renderer");
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, modex::kWidth, modex::kHeight);
        if (!picture_) return fail(reason, "cannot create the picture texture");
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
        // Time zero for now() and for every deadline: retrace k is due at start_ + k periods.
        start_ = Clock::now();
        present(blank_, blankDac_); // black at once, before the mode is set
        return true;
    }

    double now() const override {
        return std::chrono::duration<double>(Clock::now() - start_).count();
    }

    // The first retrace after now: at 0.050 s, 0.050 / 0.014268 is about 3.50, so it gives 4. The
    // maximum with last_ + 1 keeps numbers rising when the clock, through rounding, reads just
    // under the deadline that was waited for.
    std::int64_t nextRetrace() const override {
        auto k = static_cast<std::int64_t>(std::floor(now() / modex::kRetracePeriod)) + 1;
        return std::max(k, last_ + 1);
    }

    void waitRetrace(std::int64_t k, const modex::Page &page, const modex::Dac &dac) override {
        last_ = k;
        pollKeys();
        // Each deadline is computed from start_, not from the previous frame, so delays and
        // rounding do not add up. A deadline already past returns at once, which lets late frames
        // catch up.
        auto deadline = start_ + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(k * modex::kRetracePeriod));
        std::this_thread::sleep_until(deadline);
        // After textMode() there is no window, but the wait above still paces the program.
        if (window_) present(page, dac);
    }

    void textMode() override { close(); }

    void toggleFullscreen() {
        if (!window_) return;
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

  private:
    bool fail(std::string &reason, const char *what) {
        // SDL's error is read before close(), whose own SDL calls could replace it.
        reason = std::string(what) + ": " + SDL_GetError();
        close();
        return false;
    }

    // Textures go before the renderer that owns them, and the renderer before its window. Clearing
    // the pointers makes a repeated call do nothing, as when the destructor follows textMode().
    void close() {
        if (upscaled_) SDL_DestroyTexture(upscaled_);
        if (picture_) SDL_DestroyTexture(picture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        upscaled_ = picture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    // The page through the DAC into the picture texture.
    void upload(const modex::Page &page, const modex::Dac &dac) {
        // The table is rebuilt only when the DAC changes. lutValid_ forces the first build: a
        // black DAC equals the initial lutDac_, yet the initial lut_ entries lack the opaque
        // alpha.
        if (dac != lutDac_ || !lutValid_) {
            for (int i = 0; i < 256; ++i) {
                // Levels 63, 32, 0 expand to 255, 130, 0 and give 0xFFFF8200.
                lut_[i] = 0xFF000000u | Uint32(modex::expandLevel(dac[i * 3])) << 16 |
                          Uint32(modex::expandLevel(dac[i * 3 + 1])) << 8 |
                          modex::expandLevel(dac[i * 3 + 2]);
            }
            lutDac_ = dac;
            lutValid_ = true;
        }
        void *pixels;
        int pitch;
        if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < modex::kHeight; ++y) {
            // The pitch is in bytes and may exceed 320 * 4, so rows are located by bytes before
            // the cast.
            auto *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(pixels) + y * pitch);
            const std::uint8_t *src = page.data() + y * modex::kWidth;
            for (int x = 0; x < modex::kWidth; ++x) row[x] = lut_[src[x]];
        }
        SDL_UnlockTexture(picture_);
    }

    void present(const modex::Page &page, const modex::Dac &dac) {
        upload(page, dac);
        int ow, oh;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
        // The largest 4:3 area that fits, centred.
        int aw = ow, ah = ow * 3 / 4;
        // An output of 1920 x 1080 first gives a height of 1440, which is too tall, so the area
        // becomes 1440 x 1080 with 240 pixels of black on either side.
        if (ah > oh) {
            ah = oh;
            aw = oh * 4 / 3;
        }
        SDL_Rect area{(ow - aw) / 2, (oh - ah) / 2, aw, ah};
        // Nearest neighbour up to whole multiples of 320 x 200 at least the area's size.
        int sx = std::max(1, (aw + modex::kWidth - 1) / modex::kWidth);
        int sy = std::max(1, (ah + modex::kHeight - 1) / modex::kHeight);
        // Kept between frames and replaced only when a factor changes. If creation fails, the
        // pointer stays null and the next frame tries again.
        if (!upscaled_ || sx != sx_ || sy != sy_) {
            if (upscaled_) SDL_DestroyTexture(upscaled_);
            upscaled_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                  modex::kWidth * sx, modex::kHeight * sy);
            if (upscaled_) SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
            sx_ = sx;
            sy_ = sy;
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (upscaled_) {
            SDL_SetRenderTarget(renderer_, upscaled_);
            SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
            // The target must return to the window before the clear and the final copy, or both
            // would land in the texture. The clear also blackens the borders.
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, upscaled_, nullptr, &area);
        } else {
            SDL_RenderClear(renderer_);
            // Without the intermediate texture the picture is scaled straight to the area by
            // nearest neighbour, so pixel sizes may be uneven.
            SDL_RenderCopy(renderer_, picture_, nullptr, &area);
        }
        SDL_RenderPresent(renderer_);
    }

    SDL_Window *window_ = nullptr;
    SDL_Renderer *renderer_ = nullptr;
    SDL_Texture *picture_ = nullptr;
    SDL_Texture *upscaled_ = nullptr;
    int sx_ = 0, sy_ = 0;
    Clock::time_point start_{};
    std::int64_t last_ = 0;
    std::array<Uint32, 256> lut_{};
    modex::Dac lutDac_{};
    bool lutValid_ = false;
    modex::Page blank_{};
    modex::Dac blankDac_{};
};

// Not owned: openWindow's caller holds the backend, which must outlive any polling through this
// pointer.
WindowBackend *g_window = nullptr;

// Moves the window's key presses into the BIOS keyboard buffer.
void pollKeys() {
    if (!g_window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            dos::pushKey(0x011B); // closing the window is taken as Esc
        } else if (e.type == SDL_KEYDOWN) {
            const SDL_Keysym &k = e.key.keysym;
            if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) &&
                (k.mod & KMOD_ALT)) {
                // Holding Alt+Enter toggles once. Its repeats are swallowed as well, so the
                // program never receives that Enter.
                if (!e.key.repeat) g_window->toggleFullscreen();
                continue;
            }
            // Keys for which keyWord gives no value are dropped.
            if (auto w = keyWord(k.scancode, k.mod)) dos::pushKey(*w);
        }
    }
}

} // namespace

std::unique_ptr<modex::Backend> openWindow(std::string &reason) {
    auto w = std::make_unique<WindowBackend>();
    if (!w->open(reason)) return nullptr;
    // Set only once open() has succeeded, and before the key source is installed, so pollKeys
    // finds its window. A failure leaves both untouched.
    g_window = w.get();
    dos::setKeySource(&pollKeys);
    return w;
}

} // namespace sdlwin
