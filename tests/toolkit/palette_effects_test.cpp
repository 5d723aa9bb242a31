// The built-in palettes, colour cycling and the fades: Round's values, each palette entry by
// entry against the published tables, the rotation and its retraces, and what each fade shows
// at every retrace it waits for.
#include <COLORMP.H>
#include <SCREEN.H>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using Table = std::array<std::uint8_t, 768>;

Table Current() {
    Table t;
    std::copy(modex::dac().begin(), modex::dac().end(), t.begin());
    return t;
}

void SetTable(const Table &t) {
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, t[i * 3], t[i * 3 + 1], t[i * 3 + 2]);
}

// A palette whose levels all differ from their neighbours': 0-63 in every place.
Table Varied() {
    Table t;
    for (int i = 0; i < 768; ++i) t[std::size_t(i)] = static_cast<std::uint8_t>((i * 37 + 11) % 64);
    return t;
}

class Effects : public testing::Test {
  protected:
    void SetUp() override {
        modex::reset();
        SET_VGA_MODEX(0, 320, 200, 4);
        // Page 1 shown, page 0 drawn, whatever flips ran before: the next Send shows page 0.
        Send();
        if (modex::displayPage() != 1) Send();
    }
};

// ---- Round --------------------------------------------------------------------------------

TEST(Round, AddsAHalfTruncatesTowardZeroAndKeeps16Bits) {
    const struct {
        float x;
        short want;
    } cases[] = {
        {2.5f, 3},         {2.49f, 2},         {0.0f, 0},        {-1.5f, -1},
        {-1.2f, 0},        {-0.6f, 0},         {-2.5f, -2},      {62.1f, 62},
        {32767.0f, 32767}, {32768.0f, -32768}, {70000.0f, 4464}, {NAN, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(Round(c.x), c.want) << c.x;
}

// ---- InitPal ------------------------------------------------------------------------------

// The 36 levels of palette 2's ramps.
const int kLevels[36] = {0,  2,  4,  5,  7,  9,  11, 13, 14, 16, 18, 20, 22, 23, 25, 27, 29, 31,
                         32, 34, 36, 38, 40, 41, 43, 45, 47, 49, 50, 52, 54, 56, 58, 59, 61, 63};

// What InitPal(n) leaves in a table that held `before`, straight from the palettes' tables.
Table Expected(int n, const Table &before) {
    Table t = before;
    auto set = [&](int e, int r, int g, int b) {
        t[std::size_t(e) * 3] = std::uint8_t(r);
        t[std::size_t(e) * 3 + 1] = std::uint8_t(g);
        t[std::size_t(e) * 3 + 2] = std::uint8_t(b);
    };
    if (n == 0) t.fill(0);
    if (n == 1)
        for (int i = 0; i < 256; ++i) {
            const int v = i % 64;
            if (i < 64)
                set(i, v, v, v);
            else if (i < 128)
                set(i, v, 0, 0);
            else if (i < 192)
                set(i, 0, v, 0);
            else
                set(i, 0, 0, v);
        }
    if (n == 2) {
        const int hues[7][3] = {{0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0},
                                {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
        for (int i = 0; i < 252; ++i) {
            const int L = kLevels[i % 36];
            const int *h = hues[i / 36];
            set(i, h[0] * L, h[1] * L, h[2] * L);
        }
    }
    if (n == 3) {
        const int fixed[17][4] = {
            {0, 0, 0, 0},     {1, 0, 63, 63},   {2, 32, 32, 32}, {3, 63, 63, 63}, {4, 16, 16, 16},
            {5, 0, 0, 32},    {6, 0, 0, 16},    {7, 0, 0, 63},   {8, 63, 63, 63}, {9, 63, 63, 63},
            {10, 0, 63, 0},   {11, 0, 0, 63},   {12, 63, 63, 0}, {13, 0, 63, 63}, {14, 63, 0, 63},
            {15, 63, 63, 63}, {255, 63, 63, 63}};
        for (const auto &f : fixed) set(f[0], f[1], f[2], f[3]);
    }
    return t;
}

class InitPalTable : public Effects, public testing::WithParamInterface<int> {};

TEST_P(InitPalTable, SetsEveryEntryOfItsTableAndTouchesNoOther) {
    const Table before = Varied();
    SetTable(before);
    const auto waits = modex::retracesWaited();
    InitPal(GetParam());
    const Table got = Current(), want = Expected(GetParam(), before);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(got[std::size_t(i * 3 + c)], want[std::size_t(i * 3 + c)])
                << "entry " << i << " level " << c;
    EXPECT_EQ(modex::retracesWaited(), waits) << "no retrace wait";
}

// -1 is a large number unsigned, so it changes nothing, like 4.
INSTANTIATE_TEST_SUITE_P(Palettes, InitPalTable, testing::Values(0, 1, 2, 3, 4, -1, 65536));

// ---- Cycle --------------------------------------------------------------------------------

struct CycleCase {
    const char *name;
    int start, end, steps;
    std::vector<int> wantFrom; // entry k ends with the colour entry wantFrom[k] had (0-7)
    int retraces;
};

void PrintTo(const CycleCase &c, std::ostream *os) {
    *os << c.name;
}

class CycleTable : public Effects, public testing::WithParamInterface<CycleCase> {};

TEST_P(CycleTable, RotatesTheRangeDownOneEntryAStepOneRetraceEach) {
    const CycleCase &c = GetParam();
    const Table before = Varied();
    SetTable(before);
    const auto waits = modex::retracesWaited();
    Cycle(c.start, c.end, c.steps);
    EXPECT_EQ(modex::retracesWaited() - waits, c.retraces);
    const Table got = Current();
    for (int e = 0; e < 256; ++e) {
        const int from = e < 8 ? c.wantFrom[std::size_t(e)] : e;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got[std::size_t(e * 3 + k)], before[std::size_t(from * 3 + k)])
                << "entry " << e << " should hold the colour of " << from;
    }
}

const CycleCase kCycles[] = {
    {"OneStepWXYZBecomesXYZW", 0, 3, 1, {1, 2, 3, 0, 4, 5, 6, 7}, 1},
    {"ThreeSteps", 0, 3, 3, {3, 0, 1, 2, 4, 5, 6, 7}, 3},
    {"FullTurnRestores", 2, 6, 5, {0, 1, 2, 3, 4, 5, 6, 7}, 5},
    {"MidRangeOnly", 2, 5, 1, {0, 1, 3, 4, 5, 2, 6, 7}, 1},
    {"SingleEntryStillWaits", 10, 10, 5, {0, 1, 2, 3, 4, 5, 6, 7}, 5},
    {"NoSteps", 0, 3, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
    {"NegativeSteps", 0, 3, -4, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
};

INSTANTIATE_TEST_SUITE_P(Ranges, CycleTable, testing::ValuesIn(kCycles),
                         [](const testing::TestParamInfo<CycleCase> &i) { return i.param.name; });

// ---- Fade ---------------------------------------------------------------------------------

// What the screen showed at each retrace waited for.
struct Shown {
    int page;
    Table dac;
};

std::vector<Shown> &Record() {
    static std::vector<Shown> shown;
    shown.clear();
    modex::addRetraceObserver([](const modex::Retrace &r) {
        Table t;
        std::copy(r.dac.begin(), r.dac.end(), t.begin());
        shown.push_back({r.displayPage, t});
    });
    return shown;
}

struct FadeCase {
    int toWhere;
    int end; // -1: the palette found; otherwise every level ends at this
    int retraces;
    int flips;
};

void PrintTo(const FadeCase &c, std::ostream *os) {
    *os << "Fade(" << c.toWhere << ")";
}

class FadeTable : public Effects, public testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTable, EndsAtItsTargetAfterItsRetracesAndFlips) {
    const FadeCase &c = GetParam();
    const Table before = Varied();
    SetTable(before);
    const int page = modex::displayPage();
    std::vector<Shown> &shown = Record();
    Fade(c.toWhere);

    const Table got = Current();
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(got[std::size_t(i)], c.end < 0 ? before[std::size_t(i)] : c.end) << i;
    EXPECT_EQ(int(shown.size()), c.retraces);
    int flips = 0;
    for (std::size_t k = 1; k < shown.size(); ++k) flips += shown[k].page != shown[k - 1].page;
    if (!shown.empty()) flips += shown[0].page != page;
    EXPECT_EQ(flips, c.flips);
}

// Fading in waits once more than fading out: Send's flip in the first step waits for its
// own retrace.
INSTANTIATE_TEST_SUITE_P(Targets, FadeTable,
                         testing::Values(FadeCase{0, 0, 64, 0}, FadeCase{1, 63, 64, 0},
                                         FadeCase{2, -1, 65, 1}, FadeCase{3, -1, 65, 1},
                                         FadeCase{4, -1, 0, 0}, FadeCase{-1, -1, 0, 0}));

TEST_F(Effects, FadeOutShowsEveryLevelOneStepNearerBlackAtEachRetrace) {
    const Table before = Varied();
    SetTable(before);
    std::vector<Shown> &shown = Record();
    Fade(0);
    ASSERT_EQ(shown.size(), 64u);
    // Each step's colours are written just after its retrace, so retrace k shows k steps.
    for (std::size_t k = 0; k < shown.size(); ++k)
        for (int i = 0; i < 768; ++i)
            ASSERT_EQ(shown[k].dac[std::size_t(i)],
                      std::max(int(before[std::size_t(i)]) - int(k), 0))
                << "retrace " << k << " level " << i;
}

TEST_F(Effects, FadeInShowsTheDrawnPageOnceWithinOneLevelOfItsStart) {
    const Table before = Varied();
    for (int where : {2, 3}) {
        SetTable(before);
        const int page = modex::displayPage();
        std::vector<Shown> &shown = Record();
        Fade(where);
        ASSERT_EQ(shown.size(), 65u);
        // Retrace 0 comes before the first step's colours; the flip is shown at retrace 1.
        EXPECT_EQ(shown[0].page, page);
        EXPECT_NE(shown[1].page, page);
        for (int i = 0; i < 768; ++i) {
            const int v = shown[1].dac[std::size_t(i)];
            EXPECT_TRUE(where == 2 ? v <= 1 : v >= 62) << "Fade(" << where << ") level " << i;
        }
        SetUp();
    }
}

// ---- FadeTo -------------------------------------------------------------------------------

TEST_F(Effects, FadeToMovesOneLevelAStepAndWaits64RetracesEvenForNoChange) {
    const Table before = Varied();
    SetTable(before);
    std::vector<short> same(before.begin(), before.end());
    std::vector<Shown> &shown = Record();
    FadeTo(same.data());
    EXPECT_EQ(shown.size(), 64u);
    EXPECT_EQ(Current(), before);

    // Toward a palette of other levels: after k steps each is min(k, distance) nearer.
    std::vector<short> target(768);
    for (int i = 0; i < 768; ++i) target[std::size_t(i)] = short((i * 11) % 64);
    shown.clear();
    FadeTo(target.data());
    ASSERT_EQ(shown.size(), 64u);
    for (int i = 0; i < 768; ++i) {
        const int from = before[std::size_t(i)], to = target[std::size_t(i)];
        const int k = 10, d = std::min(k, std::abs(to - from));
        ASSERT_EQ(shown[std::size_t(k)].dac[std::size_t(i)], from + (to > from ? d : -d)) << i;
        ASSERT_EQ(Current()[std::size_t(i)], to) << i;
    }
}

TEST_F(Effects, FadeToDoesNotClampAndTheDacKeepsSixBits) {
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 0, 63, 0);
    std::vector<short> target(768, 0);
    target[0] = 100; // entry 0's red climbs 0..64, shown as 64 & 63 = 0 at the end
    target[1] = -5;  // entry 0's green falls 63..0 (64 steps reach -1, shown as 63)
    FadeTo(target.data());
    EXPECT_EQ(Current()[0], 0);
    EXPECT_EQ(Current()[1], 63);
}

TEST_F(Effects, ClearColorBlacksOneEntryAtOnce) {
    SetTable(Varied());
    const Table before = Current();
    const auto waits = modex::retracesWaited();
    ClearColor(256 + 7); // entry numbers are 8-bit
    Table want = before;
    want[21] = want[22] = want[23] = 0;
    EXPECT_EQ(Current(), want);
    EXPECT_EQ(modex::retracesWaited(), waits);
}

} // namespace
