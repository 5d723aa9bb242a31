// The palette file: three-byte records of red, green and blue levels 0-63
// from entry 0, ended by the first record that holds a 255 in any of its places; 256
// colours and the terminating record make 771 bytes.
#pragma once

#include <formats/fault.h>
#include <formats/view.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

inline constexpr std::size_t kMaxPaletteColours = 256; // entries a palette file can set
inline constexpr std::uint8_t kPaletteEnd = 255;       // marks the terminating record
inline constexpr std::uint8_t kMaxLevel = 63;          // the highest six-bit level

// One colour as our files store it: three six-bit levels, 0-63.
struct Rgb {
    std::uint8_t r; // red
    std::uint8_t g; // green
    std::uint8_t b; // blue
};
static_assert(sizeof(Rgb) == 3);

// A palette file as read.
struct PaletteFile {
    std::vector<Rgb> colours; // entries 0, 1, ... as the file lists them
    // The terminating record as it stands. The toolkit's loader still sets it as the next
    // entry when its red is not 255 (appliedAsColour), its 255s showing as level 63.
    Rgb terminator{kPaletteEnd, kPaletteEnd, kPaletteEnd};

    // True when the toolkit's loader sets the terminating record as a colour.
    bool appliedAsColour() const { return terminator.r != kPaletteEnd; }
};

// A six-bit level 0-63 as an eight-bit one, as the display shows it: 63 becomes 255. The one
// conversion of the tree: the Mode X layer's pictures, the window and the web page's colours
// all go through it.
constexpr std::uint8_t eightBitLevel(std::uint8_t level) {
    return static_cast<std::uint8_t>((level << 2) | (level >> 4));
}
// An eight-bit level rounded to the nearest six-bit one; eightBitLevel's results come back
// unchanged.
constexpr std::uint8_t sixBitLevel(std::uint8_t value) {
    return static_cast<std::uint8_t>((value * 63 + 127) / 255);
}

// Reads the colours up to the terminating record; bytes after it are no fault. Every level
// of the records read is 0-63 or 255.
Read<PaletteFile> readPalette(Bytes file);
// The file of `colours` (at most 256, levels 0-63) and the terminator 255, 255, 255.
std::vector<std::uint8_t> paletteBytes(View<Rgb> colours);
// Writes paletteBytes(colours) to `path`; false when the file cannot be written.
bool writePaletteFile(const std::string &path, View<Rgb> colours);

} // namespace formats
