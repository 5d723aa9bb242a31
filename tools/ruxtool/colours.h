// Our palettes as PNG colour tables and back, and the nearest palette entry for a colour of
// a picture made elsewhere.
#pragma once

#include <formats/palette.h>
#include <formats/png.h>

#include <cstddef>
#include <span>
#include <vector>

namespace ruxtool {

// `colours` as a PNG colour table of `entries` entries, six-bit levels shown as eight-bit;
// the entries the colours do not reach are black.
std::vector<formats::Rgb8> tableOf(std::span<const formats::Rgb> colours, std::size_t entries);
// The colour of a PNG's transparent entry: one that no six-bit level shows as (their
// eight-bit forms are never 1). An editor that saves a picture as RGB marks transparency by
// one colour, and this one is never a palette entry's, so no drawn pixel turns transparent.
inline constexpr formats::Rgb8 kTransparentColour{1, 1, 1};

// An eight-bit colour rounded to six-bit levels.
formats::Rgb sixBit(const formats::Rgb8 &c);
// True for the entries the nearest colour is never taken from: 0 (transparent), 1 and 3
// (the credit headings' and the text's colours, which the show sets) and 255 (the one its
// closing fade spares).
bool reservedEntry(std::size_t entry);

// The entry of `colours` nearest to `c`, by the squared distance of their six-bit levels,
// ties to the lowest entry, never a reserved one; -1 when the palette has no other entry.
int nearestEntry(std::span<const formats::Rgb> colours, const formats::Rgb &c);

} // namespace ruxtool
