// Builds the dusk palette from a few key colours by linear blending. The pictures are
// rendered in free colour and then dithered to these entries, so each ramp is laid out to
// cover the colours its pictures ask for.
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pictures {
namespace {

struct Key {
    double at; // position along the ramp
    double r, g, b;
};

Colour blend(const std::vector<Key> &keys, double t) {
    if (t <= keys.front().at) return {keys.front().r, keys.front().g, keys.front().b};
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].at) {
            const Key &a = keys[i - 1], &b = keys[i];
            const double u = (t - a.at) / (b.at - a.at);
            return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
        }
    }
    return {keys.back().r, keys.back().g, keys.back().b};
}

std::uint8_t level(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 63L));
}

Rgb toRgb(Colour c) {
    return {level(c.r), level(c.g), level(c.b)};
}

void ramp(Palette &pal, int first, int count, const std::vector<Key> &keys) {
    for (int i = 0; i < count; ++i)
        pal[first + i] = toRgb(blend(keys, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0));
}

// Night indigo above, through violet and rose, to the orange and pale gold of the horizon.
const std::vector<Key> kSky = {{-0.40, 1, 1, 6},   {0.00, 3, 2, 13},   {0.25, 8, 4, 22},
                               {0.45, 18, 7, 29},  {0.62, 33, 11, 31}, {0.76, 49, 18, 27},
                               {0.87, 59, 30, 20}, {0.95, 63, 44, 21}, {1.00, 63, 54, 32}};

} // namespace

Colour skyAt(double t) {
    return blend(kSky, t);
}

Colour waterAt(double d) {
    // A wave-roughened sea reflects the sky a little stretched; the far water mirrors the
    // horizon glow, the near water the dark sky high overhead, and reflects less of it.
    const Colour s = skyAt(1.0 - 1.25 * d);
    const double k = 0.80 - 0.42 * d;
    return {s.r * k * 0.92, s.g * k * 0.82, s.b * k + 2.0 + 2.0 * d};
}

Palette makePalette() {
    Palette pal{};
    ramp(pal, 4, 12, {{0, 4, 4, 4}, {1, 26, 26, 26}});
    ramp(pal, kSkyFirst, kSkyCount, kSky);
    for (int i = 0; i < kWaterCount; ++i)
        pal[kWaterFirst + i] = toRgb(waterAt(static_cast<double>(i) / (kWaterCount - 1)));
    // Cloud bodies: the shadowed side, from the dark of a cloud bank against the glow to the
    // dusty mauve of a thin cloud high up.
    ramp(pal, kShadeFirst, kShadeCount,
         {{0.0, 3, 2, 8}, {0.3, 9, 5, 16}, {0.6, 19, 10, 24}, {1.0, 34, 20, 32}});
    // Cloud edges lit by the sun below the horizon: rose high up, orange and gold lower down.
    ramp(pal, kLitFirst, kLitCount,
         {{0.0, 38, 13, 31},
          {0.3, 58, 24, 36},
          {0.55, 63, 36, 23},
          {0.8, 63, 50, 28},
          {1.0, 63, 61, 46}});
    ramp(pal, kStreakFirst, kStreakCount,
         {{0, 26, 12, 22}, {0.4, 46, 26, 24}, {0.75, 60, 44, 28}, {1, 63, 59, 44}});
    ramp(pal, kWarmFirst, kWarmCount,
         {{0.0, 7, 1, 1},
          {0.2, 22, 5, 2},
          {0.4, 40, 12, 3},
          {0.6, 54, 26, 5},
          {0.8, 62, 44, 12},
          {1.0, 63, 62, 40}});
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
