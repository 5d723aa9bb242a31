// The palette and the eight pictures as the intro draws them: sizes, colours kept for the
// program, seamless repeats of the sky and the water, and where the credits may fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> readFile(const std::string &name) {
    std::ifstream in(std::string(RUX_PICTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Sprite {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    std::uint8_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

Sprite loadSprite(const std::string &name) {
    const auto bytes = readFile(name);
    Sprite s;
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 8) != "PELANDRY") {
        ADD_FAILURE() << name << ": no sprite header";
        return s;
    }
    s.w = std::int16_t(bytes[8] | bytes[9] << 8);
    s.h = std::int16_t(bytes[10] | bytes[11] << 8);
    EXPECT_EQ(bytes.size(), 12u + std::size_t(s.w) * s.h) << name;
    s.px.assign(bytes.begin() + 12, bytes.end());
    s.px.resize(std::size_t(s.w) * s.h);
    return s;
}

bool uses(const Sprite &s, std::uint8_t c) {
    return std::count(s.px.begin(), s.px.end(), c) > 0;
}

// Per-row colour difference between two columns of two sprites, summed in palette levels.
double columnDistance(const std::vector<std::uint8_t> &pal, const Sprite &s, int a, int b) {
    double sum = 0;
    for (int y = 0; y < s.h; ++y)
        for (int k = 0; k < 3; ++k)
            sum += std::abs(pal[s.at(a, y) * 3 + k] - pal[s.at(b, y) * 3 + k]);
    return sum;
}

// A repeat joins without a seam when the step from its last column to its first is no
// larger than the steps between neighbouring columns elsewhere usually are.
void expectSeamless(const Sprite &s, int period) {
    const auto pal = readFile("intro2.pal");
    ASSERT_EQ(pal.size(), 771u);
    std::vector<double> steps;
    for (int x = 0; x + 1 < period; ++x) steps.push_back(columnDistance(pal, s, x, x + 1));
    std::sort(steps.begin(), steps.end());
    EXPECT_LE(columnDistance(pal, s, period - 1, 0), steps[steps.size() * 9 / 10]);
}

TEST(Palette, FullTableEndsWithTerminatorAndLeavesProgramColoursBlack) {
    const auto pal = readFile("intro2.pal");
    ASSERT_EQ(pal.size(), 771u);
    EXPECT_TRUE(std::all_of(pal.begin(), pal.begin() + 768, [](int v) { return v <= 63; }));
    EXPECT_EQ(std::vector<int>(pal.begin() + 768, pal.end()), (std::vector<int>{255, 255, 255}));
    for (int entry : {0, 1, 3})
        for (int k = 0; k < 3; ++k) EXPECT_EQ(pal[entry * 3 + k], 0) << "entry " << entry;
}

TEST(Sky, FillsItsRowsAndRepeatsEvery318Columns) {
    const Sprite sky = loadSprite("sky.spr");
    ASSERT_EQ(sky.w, 320);
    ASSERT_EQ(sky.h, 49);
    EXPECT_FALSE(uses(sky, 0));
    for (int y = 0; y < sky.h; ++y) {
        EXPECT_EQ(sky.at(318, y), sky.at(0, y)) << "row " << y;
        EXPECT_EQ(sky.at(319, y), sky.at(1, y)) << "row " << y;
    }
    expectSeamless(sky, 318);
}

TEST(Water, FitsAboveTheTextAndRotatesWithoutASeam) {
    const Sprite water = loadSprite("iwater.spr");
    ASSERT_EQ(water.w, 320);
    ASSERT_GE(water.h, 1);
    EXPECT_LE(water.h, 68);
    EXPECT_FALSE(uses(water, 0));
    expectSeamless(water, 320);
}

TEST(Pictures, NoneUsesTheTextColourOrTheColourTheFadeSpares) {
    for (const char *f : {"sky.spr", "iwater.spr", "prod.spr", "gameby.spr", "artby.spr",
                          "musicby.spr", "harto.spr", "vorlan.spr"}) {
        const Sprite s = loadSprite(f);
        EXPECT_FALSE(uses(s, 3)) << f;
        EXPECT_FALSE(uses(s, 255)) << f;
    }
}

TEST(Credits, DuvanKeepsThePixelsTheProgramClearsBlank) {
    const Sprite s = loadSprite("vorlan.spr");
    ASSERT_GE(s.px.size(), 294u);
    EXPECT_TRUE(std::all_of(s.px.begin(), s.px.begin() + 294, [](int c) { return c == 0; }));
}

// The screen rows a credit's letters cover when drawn at row y.
std::array<int, 2> coveredRows(const Sprite &s, int y) {
    int first = 1 << 20, last = -1;
    for (int r = 0; r < s.h; ++r)
        for (int x = 0; x < s.w; ++x)
            if (s.at(x, r)) first = std::min(first, y + r), last = std::max(last, y + r);
    return {first, last};
}

struct CreditCase {
    const char *file;
    bool heading;        // colour 1 alone, or warm colours of its own
    std::vector<int> ys; // the rows the scenes draw it at
};

class Credit : public testing::TestWithParam<CreditCase> {};

TEST_P(Credit, StaysOnTheSkyAndWaterInItsOwnColours) {
    const CreditCase &c = GetParam();
    const Sprite s = loadSprite(c.file);
    const int waterRows = loadSprite("iwater.spr").h;
    ASSERT_GT(s.w, 0);
    EXPECT_TRUE(std::any_of(s.px.begin(), s.px.end(), [](int v) { return v != 0; }));
    if (c.heading)
        EXPECT_TRUE(std::all_of(s.px.begin(), s.px.end(), [](int v) { return v <= 1; }));
    else
        EXPECT_FALSE(uses(s, 1));
    // Centred at (320 - SizeX) / 2 inside the sprite clip area's columns 0-318.
    const int x = (320 - s.w) / 2;
    EXPECT_GE(x, 0);
    EXPECT_LE(x + s.w - 1, 318);
    for (int y : c.ys) {
        const auto rows = coveredRows(s, y);
        EXPECT_GE(rows[0], 33) << "at row " << y;
        EXPECT_LE(rows[1], 81 + waterRows) << "at row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(AllCredits, Credit,
                         testing::Values(CreditCase{"prod.spr", true, {50}},
                                         CreditCase{"gameby.spr", true, {50}},
                                         CreditCase{"artby.spr", true, {31}},
                                         CreditCase{"musicby.spr", true, {50}},
                                         CreditCase{"harto.spr", false, {85, 100}},
                                         CreditCase{"vorlan.spr", false, {69}}),
                         [](const testing::TestParamInfo<CreditCase> &i) {
                             std::string n = i.param.file;
                             return n.substr(0, n.find('.'));
                         });

TEST(Credits, ArtSceneKeepsItsThreeCreditsApart) {
    // Heading at row 31, Duvan at 69, Harto at 100, top to bottom.
    const auto art = coveredRows(loadSprite("artby.spr"), 31);
    const auto duvan = coveredRows(loadSprite("vorlan.spr"), 69);
    const auto harto = coveredRows(loadSprite("harto.spr"), 100);
    EXPECT_LT(art[1], duvan[0]);
    EXPECT_LT(duvan[1], harto[0]);
}

} // namespace
