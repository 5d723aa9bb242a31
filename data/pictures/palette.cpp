// Builds the dusk palette from a few key colours by linear blending. The pictures are
// rendered in free colour and then dithered to these entries, so each ramp is laid out to
// cover the colours its pictures ask for.
#include "palette.h"

#include <algorithm>
#include <cmath>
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

Colour cloudAt(double light) {
    static const std::vector<Key> keys = {
        {0.00, 4, 2, 9},    {0.20, 13, 7, 21},  {0.40, 27, 10, 25}, {0.60, 47, 16, 27},
        {0.80, 62, 33, 21}, {0.92, 63, 48, 28}, {1.00, 63, 58, 40}};
    return blend(keys, light);
}

Colour seaReflection(Colour c, double d) {
    // Steep down, near by, the sea reflects less and shows more of its own dark blue.
    const double k = 0.86 - 0.46 * d;
    return {c.r * k * 0.93, c.g * k * 0.84, c.b * k + 2.0 + 2.0 * d};
}

Colour waterAt(double d) {
    // A wave-roughened sea reflects the sky a little stretched: the far water mirrors the
    // horizon glow, the near water the dark sky high overhead.
    return seaReflection(skyAt(1.0 - 1.25 * d), d);
}

Palette makePalette() {
    Palette pal{};
    ramp(pal, kStarFirst, kStarCount, {{0, 12, 10, 24}, {0.5, 32, 30, 44}, {1, 58, 58, 63}});
    ramp(pal, kSkyFirst, kSkyCount, kSky);
    for (int i = 0; i < kWaterCount; ++i)
        pal[kWaterFirst + i] = toRgb(waterAt(static_cast<double>(i) / (kWaterCount - 1)));
    // Clouds: the shadowed bodies, then the edges that the sun below the horizon lights.
    for (int i = 0; i < kShadeCount; ++i)
        pal[kShadeFirst + i] = toRgb(cloudAt(0.45 * i / (kShadeCount - 1)));
    for (int i = 0; i < kLitCount; ++i)
        pal[kLitFirst + i] = toRgb(cloudAt(0.45 + 0.55 * (i + 1) / kLitCount));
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
    return formats::writePaletteFile(path, pal);
}

} // namespace pictures
