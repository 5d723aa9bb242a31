// PNG pictures through libpng: the one writer of the PNGs that our tools and the demo save
// (RGB, RGBA or indexed, no interlace), and a reader that keeps an indexed picture's indices
// and colour table, for the converters and the tests.
#pragma once

#include <formats/fault.h>
#include <formats/view.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace formats {

// A picture of 8-bit red, green and blue.
struct RgbImage {
    int width = 0;                 // pixels in a row
    int height = 0;                // rows
    std::vector<std::uint8_t> rgb; // width x height x 3 bytes, rows from the top

    // The red, green and blue of pixel (x, y), packed as 0xRRGGBB.
    std::uint32_t at(int x, int y) const;
};

// The pHYs chunk: how many pixels make one unit across and down. A pixel shows
// across / down times as high as wide: 6 across and 5 down make it 1.2 times as high.
struct PixelsPerUnit {
    std::uint32_t across = 1; // pixels a unit from left to right
    std::uint32_t down = 1;   // pixels a unit from top to bottom
};

// An 8-bit colour of a PNG's colour table.
struct Rgb8 {
    std::uint8_t r = 0; // red, 0-255
    std::uint8_t g = 0; // green
    std::uint8_t b = 0; // blue
    // The same colour (spelt out: C++17 has no defaulted comparisons).
    bool operator==(const Rgb8 &o) const { return r == o.r && g == o.g && b == o.b; }
    // True when red, green or blue differs.
    bool operator!=(const Rgb8 &o) const { return !(*this == o); }
};

// An indexed picture: one palette index a pixel and the colour table they index.
struct IndexedImage {
    int width = 0;                     // pixels in a row
    int height = 0;                    // rows
    std::vector<std::uint8_t> indices; // width x height, rows from the top
    std::vector<Rgb8> palette;         // 1-256 entries
    std::vector<std::uint8_t> alpha;   // opacity of the first entries (tRNS); the rest opaque
};

// What a PNG's header (its IHDR chunk) says, read without decoding anything.
struct PngHeader {
    int width = 0;        // pixels in a row, 1 to 2^31 - 1
    int height = 0;       // rows, 1 to 2^31 - 1
    int bitDepth = 0;     // bits a sample or index as given: 1, 2, 4, 8 or 16 in a valid PNG
    bool indexed = false; // colour type 3: a colour table
};

// A PNG as read: indexed pictures keep their indices and table; every other kind is
// decoded to 8-bit RGBA.
struct PngPicture {
    bool indexed = false;             // the file is an indexed PNG, with a colour table
    IndexedImage image;               // indexed: all of it; otherwise only width and height
    std::vector<std::uint8_t> rgba;   // not indexed: width x height x 4 bytes, rows from the top
    std::optional<PixelsPerUnit> ppu; // the pHYs chunk, when there is one
};

// Writes a width x height RGB picture (3 bytes a pixel, rows from the top) as a PNG into the
// open file `f`, with a pHYs chunk when `ppu` is given; false when libpng or the file fails.
// The caller closes the file.
bool writePng(std::FILE *f, int width, int height, const std::uint8_t *rgb,
              std::optional<PixelsPerUnit> ppu = std::nullopt);
// The same into a new file at `path`; false when it cannot be written whole.
bool writePngFile(const std::string &path, int width, int height, const std::uint8_t *rgb,
                  std::optional<PixelsPerUnit> ppu = std::nullopt);
// The same with an alpha channel: 4 bytes a pixel.
bool writeRgbaPngFile(const std::string &path, int width, int height, const std::uint8_t *rgba);
// Writes an indexed PNG (8 bits an index, its whole colour table, a tRNS chunk when `alpha`
// holds any entry) to `path`; false when it cannot be written whole or an index lies beyond
// the table.
bool writeIndexedPngFile(const std::string &path, const IndexedImage &image);

// Decodes a PNG into 8-bit RGB, whatever its colour type; the fault names libpng's reason.
Read<RgbImage> readPng(Bytes file);
// Reads the signature and the header chunk only, so that a caller can refuse a picture by its
// size before decoding it. The fault names what is wrong at its offset.
Read<PngHeader> readPngHeader(Bytes file);
// Reads a PNG as it stands: an indexed one index for index (of any bit depth), every other
// kind as 8-bit RGBA (16-bit samples rounded to the nearest 8-bit level). The fault names libpng's
// reason at the offset it had read to.
Read<PngPicture> readPngPicture(Bytes file);

} // namespace formats
