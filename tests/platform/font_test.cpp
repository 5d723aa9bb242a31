// The 8x8 font's pixels for a few characters, written out as rows, and where TPRINT_STR puts
// them: character i at x + 8i, only its set pixels, clipped at the page's edges.
#include <host/headless.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A glyph as eight rows of 'X' (ink) and '.' (paper), top row first, leftmost pixel first.
struct GlyphRows {
    const char *name;
    // The character looked up in the font; it also labels the case in failure messages, while name
    // becomes part of the test's name.
    char code;
    std::vector<std::string> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GlyphRows.
void PrintTo(const GlyphRows &g, std::ostream *os) {
    *os << "'" << g.code << "'";
}

// clang-format off
const GlyphRows kA{"A", 'A', {"..XX....",
                              ".XXXX...",
                              "XX..XX..",
                              "XX..XX..",
                              "XXXXXX..",
                              "XX..XX..",
                              "XX..XX..",
                              "........"}};
// The letter sits two rows lower than 'A' and fills row 7, so a font reader that drops the bottom
// row fails here.
const GlyphRows kG{"LowerG", 'g', {"........",
                                   "........",
                                   ".XXXXX..",
                                   "XX..XX..",
                                   "XX..XX..",
                                   ".XXXXX..",
                                   "....XX..",
                                   "XXXXX..."}};
const GlyphRows kMinus{"Minus", '-', {"........",
                                      "........",
                                      "........",
                                      "XXXXXX..",
                                      "........",
                                      "........",
                                      "........",
                                      "........"}};
const GlyphRows kBang{"Bang", '!', {"..XX....",
                                    ".XXXX...",
                                    ".XXXX...",
                                    "..XX....",
                                    "..XX....",
                                    "........",
                                    "..XX....",
                                    "........"}};
// clang-format on

std::vector<std::string> rowsOf(const std::array<std::uint8_t, 8> &glyph) {
    std::vector<std::string> rows;
    for (std::uint8_t bits : glyph) {
        std::string row;
        // Bit 7 is the leftmost pixel. The top row of 'A', "..XX....", has its ink at x = 2 and 3,
        // so its byte is 0x20 + 0x10 = 0x30.
        for (int x = 0; x < 8; ++x) row += (bits & (0x80 >> x)) ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

class Glyph : public testing::TestWithParam<GlyphRows> {};

TEST_P(Glyph, HasItsDrawnRows) {
    // The cast keeps a code above 127 from turning into a negative number where char is signed.
    EXPECT_EQ(rowsOf(modex::glyph(static_cast<unsigned char>(GetParam().code))), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Font, Glyph, testing::Values(kA, kG, kMinus, kBang),
                         [](const testing::TestParamInfo<GlyphRows> &i) { return i.param.name; });

// "A-g!" printed at (x, y) in colour 3 over a page of colour 9.
struct Placement {
    const char *name;
    int x, y;
};

void PrintTo(const Placement &p, std::ostream *os) {
    *os << "at (" << p.x << "," << p.y << ")";
}

class TextPlacement : public testing::TestWithParam<Placement> {
  protected:
    // The host goes in before the mode is set. A failed ASSERT here also keeps the test body from
    // running.
    void SetUp() override {
        host::install(std::make_unique<host::HeadlessHost>());
        modex::reset();
        ASSERT_EQ(SET_VGA_MODEX(0, 320, 200, 4), 0);
    }
};

TEST_P(TextPlacement, PutsCharacterIAtXPlus8IWithOnlyItsSetPixels) {
    const Placement p = GetParam();
    // Filling with 9 rather than 0 shows up a glyph whose paper is painted as well as its ink.
    modex::mutablePage(0).fill(9);
    // The string has 4 characters although 50 is passed; the expected page holds nothing after the
    // fourth.
    TPRINT_STR("A-g!", 50, p.x, p.y, 3);

    std::vector<std::uint8_t> want(modex::kPageSize, 9);
    const GlyphRows *text[] = {&kA, &kMinus, &kG, &kBang};
    for (int i = 0; i < 4; ++i)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // At x = 301 the 'g' (i = 2) starts at column 317, so its columns 0 to 2 are
                // visible; at y = 195 rows 0 to 4 are.
                const int x = p.x + 8 * i + col, y = p.y + row;
                // Both axes are checked before indexing: a column of 320 would otherwise land on
                // column 0 of the next row.
                if (text[i]->rows[row][col] == 'X' && x >= 0 && x < modex::kWidth && y >= 0 &&
                    y < modex::kHeight)
                    want[y * modex::kWidth + x] = 3;
            }
    int wrong = 0;
    std::string first;
    // The whole page is compared, so stray pixels outside the text count too. The counter rises
    // only on a mismatch, and just the first one is described, which keeps a failure readable.
    for (int i = 0; i < modex::kPageSize; ++i)
        if (modex::page(0)[i] != want[i] && wrong++ == 0)
            first = "(" + std::to_string(i % modex::kWidth) + "," +
                    std::to_string(i / modex::kWidth) + ") is " +
                    std::to_string(modex::page(0)[i]) + ", want " + std::to_string(want[i]);
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
}

// Column 13 is a multiple of neither 4 nor 8, so the text starts off both the four-plane and the
// character grid.
INSTANTIATE_TEST_SUITE_P(
    Text, TextPlacement,
    testing::Values(Placement{"OddColumn", 13, 21},
                    // 'g' is cut at column 319 and every character at row 199; '!' is off.
                    Placement{"CutAtBottomRight", 301, 195},
                    // 'A' and '-' lie off the left edge and the top.
                    Placement{"CutAtTopLeft", -16, -3}),
    [](const testing::TestParamInfo<Placement> &i) { return i.param.name; });

} // namespace
