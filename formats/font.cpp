// Reads and writes the font file, section by section: the header, the glyph cells, the
// colours, and the check that nothing follows them.
#include <formats/font.h>

#include <formats/bytes.h>
#include <formats/file.h>
#include <formats/text.h>

#include <algorithm>
#include <cstring>

namespace formats {
namespace {

// Turns the bytes of a font file into a Font and back. readFont runs the header, glyph and colour
// readers in file order on one Font and stops at the first fault. The order matters: the checked
// sizes give the cell size that places the other sections, and each length check keeps the next
// reader's subtraction from wrapping. fontBytes goes the other way without these checks.
std::optional<Fault> checkSize(const char *name, int value, std::size_t offset) {
    if (value >= 1) return std::nullopt;
    return Fault{offset, std::string(name) + " " + std::to_string(value) + " is below 1"};
}

std::optional<Fault> readHeader(Bytes file, Font &font) {
    FontHeader h;
    if (file.size() < sizeof h)
        return Fault{file.size(), "header ends " + byteCount(sizeof h - file.size()) + " short"};
    std::memcpy(&h, file.data(), sizeof h);
    font.sizeX = static_cast<std::int16_t>(le16(h.sizeX));
    font.sizeY = static_cast<std::int16_t>(le16(h.sizeY));
    // Both sizes are checked before the product, because cellBytes gives 0 for a size below 1 and
    // 0 would pass the limit. An 8 x 16 cell makes 128 and is refused.
    if (auto f = checkSize("SizeX", font.sizeX, offsetof(FontHeader, sizeX))) return f;
    if (auto f = checkSize("SizeY", font.sizeY, offsetof(FontHeader, sizeY))) return f;
    if (font.cellBytes() > kMaxFontCell)
        return Fault{0, "cell of " + std::to_string(font.cellBytes()) + " pixels is over " +
                            std::to_string(kMaxFontCell)};
    return std::nullopt;
}

std::optional<Fault> readGlyphs(Bytes file, Font &font) {
    const std::size_t need = kFontGlyphs * font.cellBytes();
    // Cannot wrap: readHeader has already found the four header bytes.
    const std::size_t held = file.size() - sizeof(FontHeader);
    if (held < need) return Fault{file.size(), "glyphs end " + byteCount(need - held) + " short"};
    font.glyphs.assign(file.begin() + sizeof(FontHeader),
                       file.begin() + static_cast<long>(sizeof(FontHeader) + need));
    return std::nullopt;
}

std::optional<Fault> readColours(Bytes file, Font &font) {
    // The colours start where the glyphs end: for 8 x 8 cells, 22 + 256 x 64 - 18 = 16388.
    const std::size_t at = fontFileBytes(font.cellBytes()) - sizeof(FontColours);
    const std::size_t held = file.size() - at;
    if (held < sizeof(FontColours))
        return Fault{file.size(),
                     "colours end " + byteCount(sizeof(FontColours) - held) + " short"};
    // Levels are checked before the file's end, so a bad level is reported ahead of extra bytes.
    for (std::size_t k = 0; k < sizeof(FontColours); ++k)
        if (file[at + k] > kMaxLevel)
            return Fault{at + k, "level " + std::to_string(file[at + k]) + " is over 63"};
    std::memcpy(font.colours.data(), file.data() + at, sizeof(FontColours));
    if (held > sizeof(FontColours))
        return Fault{at + sizeof(FontColours),
                     byteCount(held - sizeof(FontColours)) + " after the colours"};
    return std::nullopt;
}

} // namespace

std::size_t Font::cellBytes() const {
    return sizeX > 0 && sizeY > 0 ? static_cast<std::size_t>(sizeX) * sizeY : 0;
}

Bytes Font::glyph(unsigned code) const {
    // `code` has to be below 256 and `glyphs` complete, as readFont leaves them. With 8 x 8 cells,
    // code 65 starts at byte 65 x 64 = 4160.
    return Bytes(glyphs).subspan(code * cellBytes(), cellBytes());
}

bool Font::blank(unsigned code) const {
    const auto g = glyph(code);
    // An empty cell counts as blank, since all_of is true for an empty range.
    return std::all_of(g.begin(), g.end(), [](std::uint8_t v) { return v == 0; });
}

Read<Font> readFont(Bytes file) {
    Font font;
    if (auto f = readHeader(file, font)) return *f;
    if (auto f = readGlyphs(file, font)) return *f;
    if (auto f = readColours(file, font)) return *f;
    return font;
}

std::vector<std::uint8_t> fontBytes(const Font &font) {
    FontHeader h;
    // The cast keeps the bit pattern of a negative size: -1 is stored as FF FF, which readHeader
    // turns back into -1.
    putLe16(h.sizeX, static_cast<std::uint16_t>(font.sizeX));
    putLe16(h.sizeY, static_cast<std::uint16_t>(font.sizeY));
    ByteWriter out;
    out.raw(h.sizeX, sizeof h.sizeX);
    out.raw(h.sizeY, sizeof h.sizeY);
    out.raw(font.glyphs.data(), font.glyphs.size());
    for (const Rgb &c : font.colours) {
        out.u8(c.r);
        out.u8(c.g);
        out.u8(c.b);
    }
    return out.take();
}

bool writeFontFile(const std::string &path, const Font &font) {
    return writeFile(path, fontBytes(font));
}

} // namespace formats
