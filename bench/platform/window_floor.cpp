// window_floor [SECONDS]: the least a window of this size costs here. A bare SDL2 program
// that, 70.086 times a second, converts a 320x200 page through a palette, uploads it and
// presents it with the intro's scaling passes (nearest neighbour up to a whole multiple,
// linear down to the 4:3 area), pacing itself by sleeping until absolute deadlines.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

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
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_TARGETTEXTURE);
    SDL_Texture *pic =
        SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    SDL_SetTextureScaleMode(pic, SDL_ScaleModeNearest);
    SDL_Texture *big = nullptr;
    int bigW = 0, bigH = 0;

    std::vector<std::uint8_t> page(320 * 200);
    for (int i = 0; i < 320 * 200; ++i) page[i] = static_cast<std::uint8_t>((i * 7) ^ (i / 320));
    std::uint32_t lut[256];

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (long k = 1; k * period < seconds; ++k) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(k * period)));
        for (int i = 0; i < 256; ++i) { // a palette that changes every frame
            std::uint32_t v = static_cast<std::uint32_t>((i + k) & 63);
            v = (v << 2) | (v >> 4);
            lut[i] = 0xFF000000u | v << 16 | v << 8 | v;
        }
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
        int aw = ow, ah = ow * 3 / 4;
        if (ah > oh) {
            ah = oh;
            aw = oh * 4 / 3;
        }
        int w = (aw + 319) / 320 * 320, h = (ah + 199) / 200 * 200;
        if (!big || w != bigW || h != bigH) {
            if (big) SDL_DestroyTexture(big);
            big = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            SDL_SetTextureScaleMode(big, SDL_ScaleModeLinear);
            bigW = w;
            bigH = h;
        }
        SDL_Rect area{(ow - aw) / 2, (oh - ah) / 2, aw, ah};
        SDL_SetRenderTarget(ren, big);
        SDL_RenderCopy(ren, pic, nullptr, nullptr);
        SDL_SetRenderTarget(ren, nullptr);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
        SDL_RenderCopy(ren, big, nullptr, &area);
        SDL_RenderPresent(ren);
    }
    SDL_Quit();
    return 0;
}
