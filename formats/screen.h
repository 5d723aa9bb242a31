// Full-screen 320 x 200 pictures. The screen file: colours 0-254 (255 records of red, green
// and blue, 0-63), then 200 rows of 320 pixels, top row first: 64,765 bytes. The raw palette
// file: 255 records for colours 255 down to 1 (reversed, no colour 0, no end mark): 765
// bytes. The raw image file: the 64,000 pixels alone.
#pragma once

#include <formats/fault.h>
#include <formats/palette.h>
#include <formats/view.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

inline constexpr int kScreenWidth = 320;                                   // pixels in a row
inline constexpr int kScreenHeight = 200;                                  // rows
inline constexpr std::size_t kScreenPixels = kScreenWidth * kScreenHeight; // pixels in all

// The 255 colour records that both the screen file and the raw palette file hold.
struct ColourRecords {
    Rgb records[255]; // colours 0-254 (screen file) or 255 down to 1 (raw palette file)
};
static_assert(sizeof(ColourRecords) == 765);

// A screen file as read, or to be written.
struct Screen {
    std::array<Rgb, 255> colours{};   // colours 0-254; colour 255 is not in the file
    std::vector<std::uint8_t> pixels; // 320 x 200, rows from the top
};

// A raw palette file as read, or to be written.
struct RawPalette {
    std::array<Rgb, 256> byEntry{}; // colours 1-255 by entry number; entry 0 is not in the file
};

// A raw image file as read, or to be written.
struct RawImage {
    std::vector<std::uint8_t> pixels; // 320 x 200, rows from the top
};

// Reads a screen file: 255 colours of levels 0-63, 64,000 pixels, nothing after them.
Read<Screen> readScreen(Bytes file);
// The file of a screen: the colours, then `pixels` as they stand.
std::vector<std::uint8_t> screenBytes(const Screen &screen);
// Writes screenBytes(screen) to `path`; false when the file cannot be written.
bool writeScreenFile(const std::string &path, const Screen &screen);

// Reads a raw palette file: exactly 255 records of levels 0-63, the first for colour 255.
Read<RawPalette> readRawPalette(Bytes file);
// The file of colours 255 down to 1 of `palette`.
std::vector<std::uint8_t> rawPaletteBytes(const RawPalette &palette);
// Writes rawPaletteBytes(palette) to `path`; false when the file cannot be written.
bool writeRawPaletteFile(const std::string &path, const RawPalette &palette);

// Reads a raw image file: exactly 64,000 pixels.
Read<RawImage> readRawImage(Bytes file);
// The file of an image: `pixels` as they stand.
std::vector<std::uint8_t> rawImageBytes(const RawImage &image);
// Writes rawImageBytes(image) to `path`; false when the file cannot be written.
bool writeRawImageFile(const std::string &path, const RawImage &image);

} // namespace formats
