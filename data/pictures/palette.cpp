// Builds the dusk palette from a few key colours by linear blending.
#include "palette.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace pictures {
namespace {

struct Key {
    double at; // 0..1 along the ramp
    double r, g, b;
};

Rgb blend(const std::vector<Key> &keys, double t) {
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].at || i + 1 == keys.size()) {
            const Key &a = keys[i - 1], &b = keys[i];
            double u = (t - a.at) / (b.at - a.at);
            u = u < 0 ? 0 : (u > 1 ? 1 : u);
            auto mix = [u](double x, double y) {
                return static_cast<std::uint8_t>(std::lround(x + (y - x) * u));
            };
            return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
        }
    }
    return {0, 0, 0};
}

void ramp(Palette &pal, int first, int count, const std::vector<Key> &keys) {
    for (int i = 0; i < count; ++i)
        pal[first + i] = blend(keys, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
}

// Sky from the zenith down to the horizon: indigo, violet, rose, orange, pale gold.
const std::vector<Key> kSky = {{0.00, 3, 2, 12},   {0.30, 14, 6, 24}, {0.55, 34, 12, 30},
                               {0.78, 54, 26, 20}, {0.92, 62, 42, 16}, {1.00, 63, 54, 30}};

} // namespace

Palette makePalette() {
    Palette pal{};
    ramp(pal, 4, 12, {{0, 4, 4, 4}, {1, 26, 26, 26}});
    ramp(pal, kSkyFirst, kSkyCount, kSky);
    // The reflection: the sky darkened and cooled, from the horizon line down.
    for (int i = 0; i < kWaterCount; ++i) {
        Rgb s = blend(kSky, 1.0 - static_cast<double>(i) / (kWaterCount - 1) * 0.9);
        double k = 0.62 - 0.25 * i / (kWaterCount - 1);
        pal[kWaterFirst + i] = {static_cast<std::uint8_t>(std::lround(s.r * k)),
                                static_cast<std::uint8_t>(std::lround(s.g * k)),
                                static_cast<std::uint8_t>(std::lround(s.b * k + 3))};
    }
    ramp(pal, kCloudFirst, kCloudCount,
         {{0.0, 10, 6, 16}, {0.45, 26, 14, 26}, {0.8, 50, 28, 30}, {1.0, 62, 46, 36}});
    ramp(pal, kStreakFirst, kStreakCount, {{0, 30, 20, 22}, {1, 62, 52, 38}});
    ramp(pal, kWarmFirst, kWarmCount,
         {{0.0, 16, 4, 2}, {0.35, 44, 12, 4}, {0.7, 62, 36, 8}, {1.0, 63, 60, 36}});
    ramp(pal, kSpareFirst, kSpareCount, {{0, 0, 0, 0}, {1, 63, 63, 63}});
    pal[kHeadingColor] = {0, 0, 0};
    pal[kTextColor] = {0, 0, 0};
    pal[2] = {0, 0, 0};
    pal[kTopEntry] = {63, 63, 63};
    return pal;
}

bool writePalette(const Palette &pal, const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    for (const Rgb &c : pal) {
        const unsigned char rec[3] = {c.r, c.g, c.b};
        std::fwrite(rec, 1, 3, f);
    }
    const unsigned char end[3] = {255, 255, 255};
    std::fwrite(end, 1, 3, f);
    return std::fclose(f) == 0;
}

} // namespace pictures
