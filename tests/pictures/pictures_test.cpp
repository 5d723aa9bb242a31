// The palette and the eight pictures as the intro draws them: sizes, colours kept for the
// program, seamless repeats of the sky and the water, and where the credits may fall.
#include "CREDITS.H"

#include <formats/palette.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>

#include <unistd.h>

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

// The one frame of a generated sprite file, which holds nothing after it.
Sprite loadSprite(const std::string &name) {
    const auto bytes = readFile(name);
    const auto read = formats::readSprite(bytes);
    if (!read) {
        ADD_FAILURE() << name << ": offset " << read.fault().offset << ": " << read.fault().what;
        return {};
    }
    EXPECT_EQ(bytes.size(), sizeof(formats::SpriteHeader) + read.value().pixels.size()) << name;
    return {read.value().sizeX, read.value().sizeY, read.value().pixels};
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
    const auto file = readFile("intro2.pal");
    EXPECT_EQ(file.size(), 771u);
    const auto pal = formats::readPalette(file);
    ASSERT_TRUE(pal) << "offset " << pal.fault().offset << ": " << pal.fault().what;
    ASSERT_EQ(pal.value().colours.size(), 256u);
    const formats::Rgb end = pal.value().terminator;
    EXPECT_EQ(std::vector<int>({end.r, end.g, end.b}), (std::vector<int>{255, 255, 255}));
    for (int entry : {0, 1, 3}) {
        const formats::Rgb c = pal.value().colours[std::size_t(entry)];
        EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), (std::vector<int>{0, 0, 0})) << entry;
    }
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

// A heading is the first credit its pattern draws; its colour 1 is set and dimmed by the
// program, the names under it have warm colours of their own.
bool isHeading(std::size_t i) {
    return i == 0 || Credits[i - 1].Pattern != Credits[i].Pattern;
}

class Credit : public testing::TestWithParam<std::size_t> {};

TEST_P(Credit, StaysOnTheSkyAndWaterInItsOwnColours) {
    const CreditType &c = Credits[GetParam()];
    const Sprite s = loadSprite(c.File);
    const int waterRows = loadSprite("iwater.spr").h;
    ASSERT_GT(s.w, 0);
    EXPECT_TRUE(std::any_of(s.px.begin(), s.px.end(), [](int v) { return v != 0; }));
    if (isHeading(GetParam()))
        EXPECT_TRUE(std::all_of(s.px.begin(), s.px.end(), [](int v) { return v <= 1; }));
    else
        EXPECT_FALSE(uses(s, 1));
    // Centred at (320 - SizeX) / 2 inside the sprite clip area's columns 0-318.
    const int x = (320 - s.w) / 2;
    EXPECT_GE(x, 0);
    EXPECT_LE(x + s.w - 1, 318);
    const auto rows = coveredRows(s, c.Y);
    EXPECT_GE(rows[0], 33);
    EXPECT_LE(rows[1], 81 + waterRows);
}

INSTANTIATE_TEST_SUITE_P(AllCredits, Credit, testing::Range<std::size_t>(0, std::size(Credits)),
                         [](const testing::TestParamInfo<std::size_t> &i) {
                             const std::string f = Credits[i.param].File;
                             return "Pattern" + std::to_string(Credits[i.param].Pattern) + "_" +
                                    f.substr(0, f.find('.'));
                         });

TEST(Credits, EachSceneKeepsItsCreditsApart) {
    for (std::size_t h = 0; h < std::size(Credits); ++h) {
        if (!isHeading(h)) continue;
        const short pattern = Credits[h].Pattern;
        std::vector<std::array<int, 2>> covered; // top to bottom
        for (const CreditType &c : Credits)
            if (c.Pattern == pattern) covered.push_back(coveredRows(loadSprite(c.File), c.Y));
        std::sort(covered.begin(), covered.end());
        for (std::size_t i = 1; i < covered.size(); ++i)
            EXPECT_LT(covered[i - 1][1], covered[i][0]) << "pattern " << pattern;
    }
}

// The records the table names are the ones the intro loads from the table's files.
TEST(Credits, RecordsHoldTheirFiles) {
    ASSERT_EQ(chdir(RUX_PICTURES_DIR), 0);
    LoadSprites();
    for (const CreditType &c : Credits) {
        const Sprite s = loadSprite(c.File);
        ASSERT_EQ(c.Sprite->SizeX, s.w) << c.File;
        ASSERT_EQ(c.Sprite->SizeY, s.h) << c.File;
        // Past the 294 pixels blanked in Duvan's picture.
        const std::size_t from = std::min<std::size_t>(294, s.px.size());
        EXPECT_TRUE(std::equal(s.px.begin() + long(from), s.px.end(), c.Sprite->Data + from))
            << c.File;
    }
}

} // namespace
