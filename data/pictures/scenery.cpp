// The dusk scene as functions of a repeating horizontal position u in [0, 1) and a sky row,
// and the two pictures sampled from it. The sun has just set at u = kSunAt: the horizon
// glows brightest there, and the clouds are lit from below.
#include "scenery.h"

#include "dither.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pictures {
namespace {

constexpr double kSunAt = 0.62;

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double smoothstep(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scale(Colour a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
Colour add(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

// Horizontal distance from the sun's place, in picture widths, across the repeat.
double fromSun(double u) {
    double d = std::fabs(u - kSunAt);
    return std::min(d, 1.0 - d);
}

// Clouds are long, flat-bottomed banks with heaped tops, lit from beneath by the sun
// below the horizon: bright undersides, bodies darkening upwards, darker the lower they float.
struct Cloud {
    double at;        // the middle, as u
    double bottom;    // the underside's sky row
    double halfWidth; // in sky columns
    double thickness; // rows at the thickest
    int seed;
};

struct CloudLayer {
    int count;
    double rowFrom, rowTo;     // where the undersides lie
    double widthFrom, widthTo; // half widths, in columns
    double thickFrom, thickTo; // thickness, in rows
    double opacity;
};

const CloudLayer kLayers[] = {
    {9, 3.0, 12.0, 30.0, 70.0, 1.5, 3.0, 0.75},   // high wisps catching the last light
    {7, 18.0, 29.0, 24.0, 50.0, 5.0, 10.0, 1.00}, // a middle deck of heaped clouds
    {6, 35.0, 42.0, 40.0, 85.0, 2.5, 5.0, 1.00},  // low banks dark against the glow
};

const std::vector<std::vector<Cloud>> &clouds() {
    static const std::vector<std::vector<Cloud>> all = [] {
        std::vector<std::vector<Cloud>> layers;
        int seed = 1;
        for (const CloudLayer &l : kLayers) {
            std::vector<Cloud> v;
            for (int i = 0; i < l.count; ++i, ++seed) {
                // Spread evenly with some jitter, so no stretch of sky stays bare.
                const double at = (i + 0.8 * hash01(seed, 1, 5)) / l.count;
                v.push_back({at - std::floor(at),
                             l.rowFrom + (l.rowTo - l.rowFrom) * hash01(seed, 2, 5),
                             l.widthFrom + (l.widthTo - l.widthFrom) * hash01(seed, 3, 5),
                             l.thickFrom + (l.thickTo - l.thickFrom) * hash01(seed, 4, 5), seed});
            }
            layers.push_back(std::move(v));
        }
        return layers;
    }();
    return all;
}

// How much of cloud `c` covers (u, row), and how many rows above the underside it lies.
struct Cover {
    double amount = 0.0, height = 0.0;
};

Cover cover(const Cloud &c, double u, double row) {
    double du = u - c.at;
    du -= std::round(du);
    const double dx = du * kSkyRepeat;
    const double e = dx / c.halfWidth;
    if (std::fabs(e) >= 1.0) return {};
    const double lump = fractalNoise(u, c.seed * 3.0, 24, 3, 0.5, c.seed);
    const double top = c.bottom - c.thickness * std::sqrt(1.0 - e * e) * (0.45 + 0.9 * lump);
    const double under = c.bottom + 0.8 * (valueNoise(u * 40, c.seed * 5.0, 40, c.seed + 7) - 0.5);
    if (row <= top - 0.5 || row >= under + 0.5) return {};
    // Soft heaped tops, crisp undersides.
    const double amount = smoothstep(top - 0.5, top + 0.5, row) *
                          (1.0 - smoothstep(under - 0.2, under + 0.2, row)) *
                          smoothstep(1.0, 0.75, std::fabs(e));
    return {amount, std::max(0.0, under - row)};
}

// The clear sky behind the clouds at sky row `row` (0 = top, 48 = the horizon).
Colour clearSky(double u, double row) {
    const double t = row / (kSkyHeight - 1);
    const double glow = std::exp(-std::pow(fromSun(u) / 0.16, 2.0)) * smoothstep(0.45, 1.0, t);
    return add(skyAt(t), scale({5.0, 5.0, 1.0}, glow));
}

// The sky with its clouds. Rows above the picture (row < 0) are clear night sky.
Colour skyScene(double u, double row) {
    Colour c = clearSky(u, row);
    if (row < 0) return c;
    const double glow = std::exp(-std::pow(fromSun(u) / 0.25, 2.0));
    for (std::size_t li = 0; li < clouds().size(); ++li)
        for (const Cloud &cl : clouds()[li]) {
            const Cover k = cover(cl, u, row);
            if (k.amount <= 0.0) continue;
            // High clouds are thin, lighter in body but lit only to rose; low banks are dark
            // against the glow and their undersides burn gold.
            const double t = cl.bottom / (kSkyHeight - 1);
            const double body = 0.24 * (1.0 - t), edge = 0.72 + 0.28 * smoothstep(0.3, 0.85, t);
            const double lit = std::exp(-k.height / 1.8) * (0.8 + 0.2 * glow);
            c = mix(c, cloudAt(body + (edge - body) * lit), k.amount * kLayers[li].opacity);
        }
    return c;
}

} // namespace

Picture makeSky(const Palette &pal) {
    const Ditherer dither(
        pal,
        joinRanges({entryRange(kSkyFirst, kSkyCount), entryRange(kShadeFirst, kShadeCount),
                    entryRange(kLitFirst, kLitCount)}),
        ordered6());
    Picture pic(kSkyWidth, kSkyHeight);
    for (int y = 0; y < kSkyHeight; ++y)
        for (int x = 0; x < kSkyRepeat; ++x)
            pic.at(x, y) = dither.pick(skyScene(static_cast<double>(x) / kSkyRepeat, y), x, y);
    // The first stars, in the dark top of the sky where no cloud hides them.
    for (int i = 0; i < 40; ++i) {
        const int x = static_cast<int>(hash01(i, 17, 3) * kSkyRepeat);
        const int y = static_cast<int>(std::pow(hash01(i, 18, 3), 1.6) * 16);
        const double u = static_cast<double>(x) / kSkyRepeat;
        bool clear = true;
        for (const auto &layer : clouds())
            for (const Cloud &cl : layer) clear = clear && cover(cl, u, y).amount < 0.05;
        if (!clear) continue;
        const double bright = hash01(i, 19, 3) * (1.0 - y / 20.0);
        pic.at(x, y) =
            static_cast<std::uint8_t>(kStarFirst + std::lround(bright * (kStarCount - 1)));
    }
    for (int y = 0; y < kSkyHeight; ++y)
        for (int x = kSkyRepeat; x < kSkyWidth; ++x) pic.at(x, y) = pic.at(x - kSkyRepeat, y);
    return pic;
}

Picture makeWater(const Palette &pal) {
    const Ditherer dither(
        pal,
        joinRanges({entryRange(kSkyFirst, kSkyCount), entryRange(kWaterFirst, kWaterCount),
                    entryRange(kShadeFirst, kShadeCount), entryRange(kLitFirst, kLitCount),
                    entryRange(kStreakFirst, kStreakCount)}),
        bayer8());
    Picture pic(kWaterWidth, kWaterHeight);
    for (int q = 0; q < kWaterHeight; ++q) {
        const double d = static_cast<double>(q) / (kWaterHeight - 1);
        const double mirrored = (kSkyHeight - 1) * (1.0 - 1.25 * d);
        // Streaks: each row has its own dashes, short and dense far off, longer and
        // sparser near by, brightest under the afterglow.
        const int period = static_cast<int>(std::lround(48 - 30 * d));
        for (int x = 0; x < kWaterWidth; ++x) {
            const double u = static_cast<double>(x) / kWaterWidth;
            // Waves bend the reflection sideways and blur it along the row.
            const double bend = 0.012 * (fractalNoise(u, q * 0.9, 6, 2, 0.5, 71) - 0.5);
            const double spread = (1.5 + 5.0 * d) / kWaterWidth;
            Colour refl{0, 0, 0};
            for (int k = -2; k <= 2; ++k) {
                const double uu = u + bend + k * spread;
                refl = add(refl, skyScene(uu - std::floor(uu), mirrored));
            }
            Colour c = seaReflection(scale(refl, 0.2), d);
            const double glow = std::exp(-std::pow(fromSun(u) / 0.20, 2.0));
            const double dash = valueNoise(u * period, q * 3.7 + 0.5, period, 97);
            const double cover = 0.70 - 0.12 * glow * (1.0 - d);
            const double m = smoothstep(cover, cover + 0.08, dash) * (1.0 - 0.55 * d);
            const Colour glint = mix({63, 56, 36}, {44, 22, 26}, std::sqrt(d));
            c = mix(c, glint, m * (0.45 + 0.5 * glow));
            // Troughs: a darker dash here and there on the nearer water.
            const double trough = valueNoise(u * period * 0.5, q * 2.3 + 0.5, period / 2, 131);
            c = scale(c, 1.0 - 0.35 * d * smoothstep(0.68, 0.76, trough));
            pic.at(x, q) = dither.pick(c, x, q);
        }
    }
    return pic;
}

} // namespace pictures
