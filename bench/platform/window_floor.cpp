// window_floor [SECONDS]: the least a window of this size costs here. A bare SDL2 program
// that, 70.086 times a second, converts a 320x200 page through a palette and shows it 4:3 in
// a 960 x 720 window, nearest neighbour up to a whole multiple and linearly down to the area,
// pacing itself by sleeping until absolute deadlines. It does that the cheapest way the
// machine offers, as ruxintro chooses: SDL's renderer where its GL draws on a GPU, else the
// window's own scaler (host/sdl/scaler.h) straight into the window's surface.
#include <formats/palette.h>
#include <host/sdl/scaler.h>
#include <host/sdl/window.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// A grey ramp that moves on by one level every frame, so that no two frames are alike.
void palette(long k, const SDL_PixelFormat *f, std::uint32_t *lut) {
    for (int i = 0; i < 256; ++i) {
        auto v = static_cast<std::uint8_t>((i + k) & 63);
        v = formats::eightBitLevel(v);
        lut[i] = SDL_MapRGB(f, v, v, v);
    }
}

// One frame through SDL's renderer: the page into a texture, up into a whole multiple, down
// into the area.
struct ByRenderer {
    SDL_Renderer *ren;
    SDL_Texture *pic = nullptr, *big = nullptr;
    int bigW = 0, bigH = 0;

    void frame(long k, const std::vector<std::uint8_t> &page, const SDL_PixelFormat *argb) {
        if (!pic) {
            pic = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320,
                                    200);
            SDL_SetTextureScaleMode(pic, SDL_ScaleModeNearest);
        }
        std::uint32_t lut[256];
        palette(k, argb, lut);
        void *pixels;
        int pitch;
        SDL_LockTexture(pic, nullptr, &pixels, &pitch);
        for (int y = 0; y < 200; ++y) {
            auto *row =
                reinterpret_cast<std::uint32_t *>(static_cast<std::uint8_t *>(pixels) + y * pitch);
            for (int x = 0; x < 320; ++x) row[x] = lut[page[y * 320 + x]];
        }
        SDL_UnlockTexture(pic);
        int ow, oh;
        SDL_GetRendererOutputSize(ren, &ow, &oh);
        const host::sdl::Rect a = host::sdl::pictureArea(ow, oh);
        const int w = 320 * host::sdl::wholeMultiple(320, a.w);
        const int h = 200 * host::sdl::wholeMultiple(200, a.h);
        if (!big || w != bigW || h != bigH) {
            if (big) SDL_DestroyTexture(big);
            big = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            SDL_SetTextureScaleMode(big, SDL_ScaleModeLinear);
            bigW = w;
            bigH = h;
        }
        const SDL_Rect area{a.x, a.y, a.w, a.h};
        SDL_SetRenderTarget(ren, big);
        SDL_RenderCopy(ren, pic, nullptr, nullptr);
        SDL_SetRenderTarget(ren, nullptr);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        SDL_RenderCopy(ren, big, nullptr, &area);
        SDL_RenderPresent(ren);
    }
};

// One frame through the window's own scaler into the window's surface (32-bit, as X11's is).
struct ByScaler {
    SDL_Window *win;
    host::sdl::Scaler scaler;
    int w = 0, h = 0;

    void frame(long k, const std::vector<std::uint8_t> &page) {
        SDL_Surface *s = SDL_GetWindowSurface(win);
        if (!s || s->format->BytesPerPixel != 4) return;
        std::uint32_t lut[256];
        palette(k, s->format, lut);
        const bool fresh = s->w != w || s->h != h;
        w = s->w;
        h = s->h;
        scaler.resize(320, 200, w, h);
        auto *out = static_cast<std::uint32_t *>(s->pixels);
        if (fresh) scaler.fillBorders(out, s->pitch, SDL_MapRGB(s->format, 0, 0, 0));
        scaler.scale(page.data(), lut, out, s->pitch);
        SDL_UpdateWindowSurface(win);
    }
};

} // namespace

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double period = 800.0 * 449.0 / 25175000.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window *win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960,
                                       720, SDL_WINDOW_RESIZABLE);
    SDL_Renderer *ren =
        SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (ren && host::sdl::drawsInSoftware(ren)) {
        SDL_DestroyRenderer(ren);
        ren = nullptr;
    }
    if (!ren) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ByRenderer byRenderer{ren};
    ByScaler byScaler{win, {}};
    SDL_PixelFormat *argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);

    std::vector<std::uint8_t> page(320 * 200);
    for (int i = 0; i < 320 * 200; ++i) page[i] = static_cast<std::uint8_t>((i * 7) ^ (i / 320));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (long k = 1; k * period < seconds; ++k) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(k * period)));
        if (ren)
            byRenderer.frame(k, page, argb);
        else
            byScaler.frame(k, page);
    }
    SDL_FreeFormat(argb);
    SDL_Quit();
    return 0;
}
