// av_reference DIR FIRST COUNT: bench/av's reference pictures as the window draws them. Reads
// ruxrender's dumps DIR/frame_NNNNN.page and .dac for retraces FIRST .. FIRST + COUNT - 1 and
// writes each as the 960 x 720 window's surface holds it under Xvfb (depth 24: 32-bit pixels,
// XRGB8888, which ffmpeg calls bgr0) to standard output, one frame after another. The window
// draws there with its own scaler (GL draws in software under Xvfb), so its pixels come from
// the same Scaler, through the same colour table; fed to the recorder's filter, the frames
// give exactly the grey pictures that the recording holds of each retrace.
#include <host/sdl/scaler.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 200, kOutW = 960, kOutH = 720;

// As the window expands a six-bit DAC level to eight bits (window.cpp, expand()).
Uint8 expand(std::uint8_t v) {
    return static_cast<Uint8>((v << 2) | (v >> 4));
}

bool readWhole(const std::string &path, std::uint8_t *data, std::size_t size) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool ok = std::fread(data, 1, size, f) == size && std::fgetc(f) == EOF;
    std::fclose(f);
    return ok;
}

std::string framePath(const std::string &dir, long frame, const char *ext) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.%s", frame, ext);
    return dir + "/" + name;
}

} // namespace

int main(int argc, char **argv) {
    char *end1 = nullptr, *end2 = nullptr;
    const long first = argc == 4 ? std::strtol(argv[2], &end1, 10) : -1;
    const long count = argc == 4 ? std::strtol(argv[3], &end2, 10) : -1;
    if (argc != 4 || *end1 || *end2 || first < 0 || count < 1) {
        std::fprintf(stderr,
                     "usage: av_reference DIR FIRST COUNT  (writes 960 x 720 bgr0 frames)\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The surface's format under Xvfb's 24-bit screen, as SDL maps colours into it.
    SDL_PixelFormat *format = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
    if (!format) {
        std::fprintf(stderr, "av_reference: %s\n", SDL_GetError());
        return 1;
    }
    host::sdl::Scaler scaler;
    scaler.resize(kWidth, kHeight, kOutW, kOutH);
    std::vector<std::uint8_t> page(kWidth * kHeight);
    std::array<std::uint8_t, 768> dac{};
    std::array<std::uint32_t, 256> lut{};
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kOutW) * kOutH);
    const std::ptrdiff_t pitch = kOutW * 4;
    scaler.fillBorders(out.data(), pitch, SDL_MapRGB(format, 0, 0, 0));
    for (long f = first; f < first + count; ++f) {
        if (!readWhole(framePath(dir, f, "page"), page.data(), page.size()) ||
            !readWhole(framePath(dir, f, "dac"), dac.data(), dac.size())) {
            std::fprintf(stderr, "av_reference: no whole dump of retrace %ld in %s\n", f,
                         dir.c_str());
            return 1;
        }
        for (int i = 0; i < 256; ++i)
            lut[i] = SDL_MapRGB(format, expand(dac[i * 3]), expand(dac[i * 3 + 1]),
                                expand(dac[i * 3 + 2]));
        scaler.scale(page.data(), lut.data(), out.data(), pitch);
        if (std::fwrite(out.data(), 4, out.size(), stdout) != out.size()) return 1;
    }
    SDL_FreeFormat(format);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
