// Fuzzes readPalette; the input is the palette file.
// Promises checked: a refused file names its fault (check.h); a palette read has at most 256
// colours of levels 0-63 and a terminator holding a 255; written back by paletteBytes it reads
// as the same colours ended by 255, 255, 255, and when that was the file's own terminator it
// is the file's first bytes.
#include "check.h"

#include <formats/palette.h>

#include <algorithm>
#include <cstddef>

namespace {

using fuzz::require;

bool sameColours(const std::vector<formats::Rgb> &a, const std::vector<formats::Rgb> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readPalette(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::PaletteFile &p = r.value();
    require(p.colours.size() <= formats::kMaxPaletteColours, "more than 256 colours");
    for (const formats::Rgb &c : p.colours)
        require(c.r <= formats::kMaxLevel && c.g <= formats::kMaxLevel && c.b <= formats::kMaxLevel,
                "a level over 63 was accepted");
    const formats::Rgb t = p.terminator;
    require(t.r == formats::kPaletteEnd || t.g == formats::kPaletteEnd ||
                t.b == formats::kPaletteEnd,
            "the terminator holds no 255");

    const auto written = formats::paletteBytes(p.colours);
    const auto again = formats::readPalette(written);
    require(bool(again), "written back, the palette is refused");
    require(sameColours(again.value().colours, p.colours), "written back, the colours differ");
    require(!again.value().appliedAsColour(), "the written terminator is applied as a colour");
    if (t.r == formats::kPaletteEnd && t.g == formats::kPaletteEnd && t.b == formats::kPaletteEnd)
        require(std::equal(written.begin(), written.end(), file.begin()),
                "written back, the palette is not the file's first bytes");
    return 0;
}
