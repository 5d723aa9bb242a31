// Fewer colours for a picture than it has: a median cut of its six-bit colours down to what
// a palette holds, and each pixel's entry, the nearest or by Floyd-Steinberg dithering. Our
// own, so that the converters need no image library for it; the same picture always gives
// the same colours.
#pragma once

#include <formats/palette.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ruxtool {

// One distinct six-bit colour of a picture and how many of its pixels have it.
struct ColourCount {
    formats::Rgb colour;    // six-bit levels
    std::size_t pixels = 0; // pixels of that colour
};

// The distinct six-bit colours of `rgba` (4 bytes a pixel), in the order they first appear;
// with `opaqueOnly` only pixels at least half opaque count.
std::vector<ColourCount> countColours(std::span<const std::uint8_t> rgba, bool opaqueOnly);

// At most `most` colours (1 or more) for `colours`: those colours themselves when there are
// no more, else a median cut. The box of colours whose longest side is the longest (ties: the
// one of more pixels, then the earlier) is cut across that side, between two of its levels,
// the nearest such place to its pixels' median, until there are `most` boxes; each box gives
// its pixels' mean colour, in the order of the boxes.
std::vector<formats::Rgb> medianCut(std::vector<ColourCount> colours, std::size_t most);

// The entry of `palette` for each pixel of the width x height `rgba` (4 bytes a pixel, alpha
// not looked at): the one nearest to its six-bit colour (squared distance, ties to the lowest
// entry), or with `dither` the nearest to its colour plus the error carried from the pixels
// before it (Floyd-Steinberg: 7/16 right, 3/16, 5/16 and 1/16 on the row below), in eight-bit
// levels, row by row from the top, each from the left. `palette` holds 1-256 entries.
std::vector<std::uint8_t> mapPixels(std::span<const std::uint8_t> rgba, int width, int height,
                                    std::span<const formats::Rgb> palette, bool dither);

} // namespace ruxtool
