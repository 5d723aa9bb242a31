// The font file: SizeX and SizeY (signed 16-bit little-endian), 256 glyph cells of SizeX x
// SizeY palette indices for character codes 0-255 in order (rows from the top, 0 transparent),
// then six colours for palette entries 9-14. A cell holds at most 127 pixels.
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

inline constexpr std::size_t kFontGlyphs = 256;  // cells, for character codes 0-255
inline constexpr std::size_t kMaxFontCell = 127; // pixels of one cell
inline constexpr int kFontFirstColour = 9;       // the six colours set palette entries 9-14
inline constexpr std::size_t kFontColours = 6;   // colours at the end of the file

// The font file's first four bytes.
struct FontHeader {
    std::uint8_t sizeX[2]; // cell width, signed, little-endian
    std::uint8_t sizeY[2]; // cell height, signed, little-endian
};
static_assert(sizeof(FontHeader) == 4);

// The font file's last 18 bytes.
struct FontColours {
    Rgb entries[kFontColours]; // entries 9-14 in order
};
static_assert(sizeof(FontColours) == 18);

// A font file as read, or to be written.
struct Font {
    std::int16_t sizeX = 0;                  // cell width in pixels
    std::int16_t sizeY = 0;                  // cell height in pixels
    std::vector<std::uint8_t> glyphs;        // 256 cells, code after code
    std::array<Rgb, kFontColours> colours{}; // for palette entries 9-14

    // Bytes of one cell: SizeX x SizeY, or 0 when either is below 1.
    std::size_t cellBytes() const;
    // The cell of character `code`.
    Bytes glyph(unsigned code) const;
    // True when the cell of `code` has no pixel that is not 0.
    bool blank(unsigned code) const;
};

// The length of a font file with cells of `cellBytes` pixels: 22 + 256 x S.
constexpr std::size_t fontFileBytes(std::size_t cellBytes) {
    return sizeof(FontHeader) + kFontGlyphs * cellBytes + sizeof(FontColours);
}

// Reads a whole font file: sizes of at least 1 and at most 127 pixels a cell, every glyph,
// colours of levels 0-63, and nothing after them.
Read<Font> readFont(Bytes file);
// The file of a font: its header, then `glyphs` and the colours as they stand, so a test can
// also make a file that ends early or holds sizes the toolkit refuses.
std::vector<std::uint8_t> fontBytes(const Font &font);
// Writes fontBytes(font) to `path`; false when the file cannot be written.
bool writeFontFile(const std::string &path, const Font &font);

} // namespace formats
