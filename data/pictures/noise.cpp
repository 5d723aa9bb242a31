// Value noise on an integer lattice, smoothed with the quintic fade curve.
#include "noise.h"

#include <cmath>
#include <cstdint>

namespace pictures {
namespace {

// Runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells meet without
// a visible crease.
double fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

double hash01(int a, int b, int c) {
    // Unsigned arithmetic lets negative coordinates and large products wrap modulo 2^32 instead of
    // overflowing.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(b) * 0xD8163841u ^
                      static_cast<std::uint32_t>(c) * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps the top 24 bits, so the largest result is 16777215/16777216, just below 1.
    return (h >> 8) / 16777216.0;
}

double valueNoise(double x, double y, int periodX, int seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = fade(x - fx), ty = fade(y - fy);
    // The remainder of a negative number is negative in C++, hence the second step: with period
    // 24, -1 becomes 23. In the last cell x1 wraps to 0, which closes the seam.
    auto wrap = [periodX](long i) { return static_cast<int>(((i % periodX) + periodX) % periodX); };
    const int x0 = wrap(static_cast<long>(fx)), x1 = wrap(static_cast<long>(fx) + 1);
    const int y0 = static_cast<int>(fy), y1 = y0 + 1;
    const double a = hash01(x0, y0, seed), b = hash01(x1, y0, seed);
    const double c = hash01(x0, y1, seed), d = hash01(x1, y1, seed);
    const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double u, double y, int basePeriod, int octaves, double falloff, int seed) {
    double sum = 0.0, norm = 0.0, amp = 1.0;
    int period = basePeriod;
    double yy = y;
    for (int k = 0; k < octaves; ++k) {
        sum += amp * valueNoise(u * period, yy, period, seed + 101 * k);
        norm += amp;
        amp *= falloff;
        period *= 2;
        yy *= 2.0;
    }
    // Dividing by the summed amplitudes keeps the range of a single octave, so at least one octave
    // is needed.
    return sum / norm;
}

} // namespace pictures
