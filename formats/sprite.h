// The sprite file: the magic "PELANDRY" (8 ASCII bytes, no terminator), SizeX and SizeY as
// signed 16-bit little-endian numbers, then frames of SizeX x SizeY palette indices, rows
// from the top. The file does not record how many frames it holds: the reader is told.
#pragma once

#include <formats/fault.h>
#include <formats/view.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// The sprite file's first eight bytes.
inline constexpr char kSpriteMagic[8] = {'P', 'E', 'L', 'A', 'N', 'D', 'R', 'Y'};
// The most bytes the frames of one sprite may take together.
inline constexpr std::size_t kMaxSpriteBlock = 65535;

// The sprite file's first twelve bytes.
struct SpriteHeader {
    char magic[8];         // kSpriteMagic
    std::uint8_t sizeX[2]; // frame width, signed, little-endian
    std::uint8_t sizeY[2]; // frame height, signed, little-endian
};
static_assert(sizeof(SpriteHeader) == 12);

// A sprite file as read, or to be written.
struct Sprite {
    std::int16_t sizeX = 0;           // frame width in pixels
    std::int16_t sizeY = 0;           // frame height in pixels
    std::vector<std::uint8_t> pixels; // the frames one after the other, rows from the top

    // Bytes of one frame: SizeX x SizeY, or 0 when either is below 1.
    std::size_t frameBytes() const;
    // Whole frames held in `pixels`.
    std::size_t frames() const;
    // The index at column x, row y of frame `frame`.
    std::uint8_t at(int x, int y, int frame = 0) const;
};

// Reads the header and the first `frames` frames of a sprite file. Bytes after them are no
// fault: the toolkit's loader ignores them. With `frames` 0 only the header is checked.
Read<Sprite> readSprite(Bytes file, unsigned frames = 1);
// The file of a sprite: its header, then `pixels` as they stand, so a test can also make a
// file that ends inside a frame or holds sizes below 1.
std::vector<std::uint8_t> spriteBytes(const Sprite &sprite);
// Writes spriteBytes(sprite) to `path`; false when the file cannot be written.
bool writeSpriteFile(const std::string &path, const Sprite &sprite);

} // namespace formats
