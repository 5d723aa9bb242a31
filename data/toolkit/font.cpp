// Each row of an 8x8 letter becomes two rows of the cell, but the descender row, which is
// kept single so that 15 rows (120 pixels) stay within the 127 a cell may hold.
#include "font.h"

#include <modex/modex_state.h>

namespace toolkit_data {
namespace {

constexpr int kW = 8, kH = 15;
constexpr int kShadow = 9; // entry of the shadow; 10-14 shade the letters from the bottom up

// The cell row that source row r starts at, and how many rows it covers.
constexpr int firstRow(int r) {
    return 2 * r;
}
constexpr int rowsOf(int r) {
    return r < 7 ? 2 : 1;
}

} // namespace

formats::Font makeFont() {
    formats::Font f{kW, kH, std::vector<std::uint8_t>(formats::kFontGlyphs * kW * kH), {}};
    for (unsigned code = 33; code < 127; ++code) {
        bool ink[kH][kW] = {};
        const auto &g = modex::glyph(static_cast<unsigned char>(code));
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < kW; ++x)
                if (g[static_cast<std::size_t>(r)] & (0x80 >> x))
                    for (int k = 0; k < rowsOf(r); ++k) ink[firstRow(r) + k][x] = true;
        std::uint8_t *cell = f.glyphs.data() + code * kW * kH;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint8_t v = 0;
                if (ink[y][x])
                    v = static_cast<std::uint8_t>(14 - y / 3);
                else if (x > 0 && y > 0 && ink[y - 1][x - 1])
                    v = kShadow;
                cell[y * kW + x] = v;
            }
    }
    // Entry 9 the shadow, 10-14 gold from dark to bright.
    f.colours = {{{6, 3, 0}, {40, 20, 2}, {48, 29, 6}, {55, 38, 12}, {61, 48, 20}, {63, 58, 34}}};
    return f;
}

} // namespace toolkit_data
