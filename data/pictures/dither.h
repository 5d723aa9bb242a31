// Ordered dithering of free colour to a chosen set of palette entries, in the manner of
// the period: each pixel is one of the two entries whose mix comes nearest to its colour,
// picked by its place in a threshold matrix.
#pragma once

#include "palette.h"

#include <cstdint>
#include <vector>

namespace pictures {

// A tiled threshold matrix with levels in (0, 1).
struct Threshold {
    int width = 1, height = 1;
    std::vector<double> levels;
    double at(int x, int y) const {
        return levels[static_cast<std::size_t>(((y % height) + height) % height) * width +
                      ((x % width) + width) % width];
    }
};

// The 8x8 Bayer matrix; its period divides 320.
Threshold bayer8();
// A 6x6 matrix grown from the 3x3 one; its period divides 318, the sky's repeat.
Threshold ordered6();

class Ditherer {
  public:
    // Dithers to `entries` of `pal` only, placing pixels by `threshold`.
    Ditherer(const Palette &pal, std::vector<int> entries, Threshold threshold);
    // The entry for colour `c` at picture position (x, y).
    std::uint8_t pick(Colour c, int x, int y) const;

  private:
    std::vector<int> entries_;
    std::vector<Colour> colours_;
    Threshold threshold_;
};

// The entries first, first + 1, ..., first + count - 1.
std::vector<int> entryRange(int first, int count);
// Several ranges joined.
std::vector<int> joinRanges(std::initializer_list<std::vector<int>> ranges);

} // namespace pictures
