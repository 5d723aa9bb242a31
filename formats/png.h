// 8-bit RGB PNG pictures through libpng: the one writer of the PNGs that our tools and the
// demo save (fast compression, no interlace), and a reader of them for the tests.
#pragma once

#include <formats/fault.h>

#include <cstdint>
#include <cstdio>
#include <span>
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

// Writes a width x height RGB picture (3 bytes a pixel, rows from the top) as a PNG into the
// open file `f`; false when libpng or the file fails. The caller closes the file.
bool writePng(std::FILE *f, int width, int height, const std::uint8_t *rgb);
// The same into a new file at `path`; false when it cannot be written whole.
bool writePngFile(const std::string &path, int width, int height, const std::uint8_t *rgb);
// Decodes a PNG into 8-bit RGB, whatever its colour type; the fault names libpng's reason.
Read<RgbImage> readPng(std::span<const std::uint8_t> file);

} // namespace formats
