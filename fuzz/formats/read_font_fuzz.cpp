// Fuzzes readFont; the input is the font file.
// Promises checked: a refused file names its fault (check.h); a font read has a cell of 1 to
// 127 pixels, all 256 glyphs and colours of levels 0-63, and written back by fontBytes it is
// the file, byte for byte.
#include "check.h"

#include <formats/font.h>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readFont(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::Font &f = r.value();
    require(f.cellBytes() >= 1 && f.cellBytes() <= formats::kMaxFontCell, "a bad cell accepted");
    require(f.glyphs.size() == formats::kFontGlyphs * f.cellBytes(), "not 256 glyphs");
    for (const formats::Rgb &c : f.colours)
        require(c.r <= formats::kMaxLevel && c.g <= formats::kMaxLevel && c.b <= formats::kMaxLevel,
                "a level over 63 was accepted");
    require(fuzz::sameBytes(formats::fontBytes(f), file), "written back, the font differs");
    return 0;
}
