// The pictures are computed pixel by pixel from a few curves; nothing is random, so every
// build makes the same bytes.
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace toolkit_data {
namespace {

constexpr int kW = formats::kScreenWidth, kH = formats::kScreenHeight;
constexpr int kHorizon = 130;
constexpr int kSunX = 228, kSunY = 104, kSunR = 30;
constexpr int kSkyFirst = 1, kSkyLast = 100;
constexpr int kHillFirst = 141, kHillLast = 200;
constexpr int kSeaFirst = 201, kSeaLast = 254;

formats::Rgb mix(formats::Rgb a, formats::Rgb b, double t) {
    auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Fills entries first..last with a ramp from a to b.
template <class Table> void ramp(Table &t, int first, int last, formats::Rgb a, formats::Rgb b) {
    for (int e = first; e <= last; ++e)
        t[static_cast<std::size_t>(e)] = mix(a, b, double(e - first) / (last - first));
}

std::uint8_t scaled(int first, int last, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<std::uint8_t>(first + std::lround(t * (last - first)));
}

// The top row of the hills at column x.
double ridge(int x) {
    return 111 + 9 * std::sin(x * 0.021) + 6 * std::sin(x * 0.057 + 1) +
           2.5 * std::sin(x * 0.13 + 2);
}

std::uint8_t landscapePixel(int x, int y) {
    if (y >= kHorizon) {
        // The sun's path on the water: short ripples, two rows of three, that narrow and
        // waver toward the shore.
        const int depth = y - kHorizon;
        const double half = (kSunR - depth / 3.0) * (0.65 + 0.35 * std::sin(depth * 1.7));
        const bool streak = depth % 3 != 2 && std::abs(x - kSunX) < half;
        if (streak) return scaled(kSunFirst, kSunLast, 1.0 - depth / 90.0);
        return scaled(kSeaFirst, kSeaLast, depth / double(kH - 1 - kHorizon));
    }
    const double top = ridge(x);
    if (y >= top) return scaled(kHillFirst, kHillLast, 1.0 - (y - top) / (kHorizon - top));
    const double d = std::hypot(x - kSunX, (y - kSunY) * 1.2);
    if (d < kSunR) return scaled(kSunFirst, kSunLast, 1.0 - d / kSunR);
    return scaled(kSkyFirst, kSkyLast, y / double(kHorizon - 1));
}

} // namespace

formats::Screen makeLandscape() {
    formats::Screen s;
    ramp(s.colours, kSkyFirst, kSkyLast, {3, 3, 18}, {63, 34, 14});
    ramp(s.colours, kSunFirst, kSunLast, {63, 36, 8}, {63, 63, 52});
    ramp(s.colours, kHillFirst, kHillLast, {4, 2, 8}, {26, 12, 26});
    ramp(s.colours, kSeaFirst, kSeaLast, {24, 12, 20}, {1, 2, 10});
    s.pixels.resize(formats::kScreenPixels);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            s.pixels[static_cast<std::size_t>(y * kW + x)] = landscapePixel(x, y);
    return s;
}

formats::RawImage makeMandelbrot() {
    formats::RawImage img;
    img.pixels.resize(formats::kScreenPixels);
    // Centred on -0.7, 0; a row is 1.2 times a column's step, as the screen's pixels are tall.
    constexpr double step = 0.0095;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double cr = -0.7 + (x - kW / 2) * step, ci = (y - kH / 2) * step * 1.2;
            double zr = 0, zi = 0;
            int it = 0;
            while (it < 254 && zr * zr + zi * zi < 4) {
                const double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
                ++it;
            }
            img.pixels[static_cast<std::size_t>(y * kW + x)] =
                it == 254 ? 0 : static_cast<std::uint8_t>(1 + (it * 4) % 255);
        }
    return img;
}

formats::RawPalette makeFirePalette() {
    formats::RawPalette p;
    // Black through red and yellow to white and back, four times over the 255 colours.
    for (int e = 1; e < 256; ++e) {
        int k = (e - 1) % 128;
        if (k >= 64) k = 127 - k;
        p.byEntry[static_cast<std::size_t>(e)] = {
            static_cast<std::uint8_t>(std::min(63, k * 2)),
            static_cast<std::uint8_t>(std::clamp((k - 20) * 2, 0, 63)),
            static_cast<std::uint8_t>(std::clamp((k - 44) * 3, 0, 63))};
    }
    return p;
}

formats::Sprite makeBall() {
    constexpr int kSize = 24, kFrames = 4;
    constexpr double kPi = 3.14159265358979323846;
    formats::Sprite s{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * kFrames)};
    for (int f = 0; f < kFrames; ++f) {
        const double a = kPi / 4 + f * kPi / 2;
        const double hx = 11.5 + 5 * std::cos(a), hy = 11.5 - 5 * std::sin(a);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (std::hypot(x - 11.5, y - 11.5) > 11.5) continue;
                const double light = 1.0 - std::hypot(x - hx, y - hy) / 18.0;
                s.pixels[static_cast<std::size_t>((f * kSize + y) * kSize + x)] =
                    scaled(kSunFirst, kSunLast, light);
            }
    }
    return s;
}

} // namespace toolkit_data
