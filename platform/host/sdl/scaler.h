// The window's own scaler, for machines whose GL draws in software: a picture of 8-bit
// indices goes through a colour table into 32-bit pixels, enlarged by nearest neighbour to a
// whole multiple and from there smoothly down to the largest 4:3 area of the output, sampled
// at pixel centres as GL's linear filter samples texel centres. Plain C++, no SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host::sdl {

// A rectangle of output pixels.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect &) const = default;
};

// The largest 4:3 area of an output of `w` x `h` pixels, centred (the odd pixel of the bars
// on the right and at the bottom), its other side rounded to the nearest pixel: 500 rows give
// 667 columns, 1120 columns 840 rows.
Rect pictureArea(int w, int h);

// The whole multiple of `source` pixels that reaches `area` pixels, at least 1.
int wholeMultiple(int source, int area);

// Where one output column (or row) takes its colour: `weight` 256ths of source pixel
// `second` and the rest of `first`. A pure copy has weight 0 and second == first.
struct Tap {
    int first = 0, second = 0, weight = 0;
    bool operator==(const Tap &) const = default;
};

// The taps of `out` output pixels from `in` source pixels enlarged `times` times by nearest
// neighbour, sampled linearly at the centres of the output's pixels, clamped at the edges.
std::vector<Tap> linearTaps(int in, int times, int out);

// Scales pictures of one size into outputs of one size, its tables made once per size.
class Scaler {
  public:
    // Prepares for pictures of `srcW` x `srcH` into outputs of `outW` x `outH` (at least 1
    // each); nothing to do when the sizes are those already prepared.
    void resize(int srcW, int srcH, int outW, int outH);
    // The picture's area in the output.
    const Rect &area() const { return area_; }
    // The whole multiples the picture is enlarged by before it is smoothed down.
    int timesX() const { return timesX_; }
    int timesY() const { return timesY_; }
    // The taps of the area's columns and rows.
    const std::vector<Tap> &columns() const { return columns_; }
    const std::vector<Tap> &rows() const { return rows_; }

    // Writes the picture of `pixels` (srcW x srcH indices, row after row), each index shown
    // as `lut[index]`, into the area of `out`, whose rows are `pitch` bytes apart. Each of
    // the four bytes of a pixel is blended on its own, whatever colour it holds.
    void scale(const std::uint8_t *pixels, const std::uint32_t *lut, std::uint32_t *out,
               std::ptrdiff_t pitch);
    // Fills the output outside the area with `border`.
    void fillBorders(std::uint32_t *out, std::ptrdiff_t pitch, std::uint32_t border) const;

  private:
    void across(const std::uint8_t *pixels, const std::uint32_t *lut, int row,
                std::uint32_t *wide) const;

    int srcW_ = 0, srcH_ = 0, outW_ = 0, outH_ = 0;
    int timesX_ = 1, timesY_ = 1;
    Rect area_;
    std::vector<Tap> columns_, rows_;
    // The columns as work across a row: runs of copies of one source column, then the
    // blended columns one by one.
    struct Run {
        int source, start, count;
    };
    struct Blend {
        int at, first, second, weight;
    };
    std::vector<Run> runs_;
    std::vector<Blend> blends_;
    // Set where the area is a whole multiple across, of at most 8: each source pixel's copies
    // unrolled, in place of the runs.
    void (*copies_)(const std::uint8_t *, const std::uint32_t *, std::uint32_t *, int) = nullptr;
    std::vector<std::uint32_t> wide_; // two source rows scaled across, area_.w each
};

} // namespace host::sdl
