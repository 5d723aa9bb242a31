// The Mode X core on the headless backend: drawing rules, DAC masking, page numbers and the
// virtual retrace clock.
#include <formats/palette.h>
#include <host/headless.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

class Modex : public testing::Test {
  protected:
    // Each test gets a new host, whose clock starts at zero, and a reset core, which also drops
    // text observers left by an earlier test. A failed assertion here keeps the test's body from
    // running.
    void SetUp() override {
        host::install(std::make_unique<host::HeadlessHost>());
        modex::reset();
        ASSERT_EQ(SET_VGA_MODEX(0, 320, 200, 4), 0);
    }
    // Pixels lie row by row, 320 to a row. The column is not checked: x = 320 would read the first
    // pixel of the next row.
    static int px(int x, int y, int page = 0) { return modex::page(page)[y * 320 + x]; }
    // Counts over the whole page, so a test needs a colour that nothing else on that page uses.
    static int countColor(int color, int page = 0) {
        int n = 0;
        for (auto v : modex::page(page)) n += v == color;
        return n;
    }
};

TEST_F(Modex, ModeSetClearsPagesAndDacAndRefusesOtherModes) {
    modex::mutablePage(2)[5] = 9;
    SET_DAC_REGISTER(7, 1, 2, 3);
    EXPECT_EQ(SET_VGA_MODEX(0, 320, 200, 4), 0);
    EXPECT_EQ(modex::page(2)[5], 0);
    // Three bytes per entry: red of entry 7 is at 7 * 3 = 21.
    EXPECT_EQ(modex::dac()[21], 0);
    EXPECT_EQ(SET_VGA_MODEX(1, 320, 240, 4), -1);
}

TEST_F(Modex, TransparentBitmapKeepsZeroPixelsOpaqueOneWritesThem) {
    // Both corners belong to the block, so columns 0 to 3 give four pixels of background.
    FILL_BLOCK(0, 0, 3, 0, 7);
    const unsigned char img[4] = {1, 0, 2, 0};
    TDRAW_BITMAP(img, 0, 0, 4, 1);
    EXPECT_EQ((std::vector<int>{px(0, 0), px(1, 0), px(2, 0), px(3, 0)}),
              (std::vector<int>{1, 7, 2, 7}));
    DRAW_BITMAP(img, 0, 0, 4, 1);
    EXPECT_EQ((std::vector<int>{px(0, 0), px(1, 0), px(2, 0), px(3, 0)}),
              (std::vector<int>{1, 0, 2, 0}));
}

TEST_F(Modex, TransparentBitmapKeepsZeroPixelsInLongRows) {
    // Groups of eight with no zero, with some zeros, all zeros, and a short tail.
    std::vector<unsigned char> img = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 9, 0, 0, 9,
                                      9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4};
    FILL_BLOCK(0, 0, 319, 0, 0xEE);
    // Starts at column 3 and covers 27 pixels, three groups of eight and a tail of three, on
    // columns 3 to 29. The checks on columns 2 and 30 catch a group written too wide.
    TDRAW_BITMAP(img.data(), 3, 0, static_cast<int>(img.size()), 1);
    for (int i = 0; i < static_cast<int>(img.size()); ++i)
        EXPECT_EQ(px(3 + i, 0), img[i] ? img[i] : 0xEE) << i;
    EXPECT_EQ(px(2, 0), 0xEE);
    EXPECT_EQ(px(3 + static_cast<int>(img.size()), 0), 0xEE);
}

TEST_F(Modex, BitmapPixelsOffThePageAreDropped) {
    std::vector<unsigned char> img(10 * 10, 5);
    DRAW_BITMAP(img.data(), 315, 195, 10, 10); // bottom-right corner
    DRAW_BITMAP(img.data(), -5, -5, 10, 10);   // top-left corner
    TDRAW_BITMAP(img.data(), -20, 50, 10, 10); // wholly off
    // Each corner bitmap keeps 5 x 5 of its pixels: columns 315-319 with rows 195-199, and columns
    // 0-4 with rows 0-4. The third adds none.
    EXPECT_EQ(countColor(5), 25 + 25);
    EXPECT_EQ(px(319, 199), 5);
    EXPECT_EQ(px(0, 0), 5);
    EXPECT_EQ(px(4, 4), 5);
    EXPECT_EQ(px(5, 5), 0);
}

// Bitmaps as wide as the page at its left edge, and fills of whole rows, are written as one
// run of bytes: rows above and below the page are still dropped, and each row lands on its own.
TEST_F(Modex, PageWideBitmapsAndFillsKeepTheirRowsAtTheTopAndBottom) {
    std::vector<unsigned char> img(320 * 10);
    // The value names the source row, 1 for row 0 up to 10 for row 9, so a row landing in the
    // wrong place shows. Every seventh pixel is zero to tell transparent from opaque drawing; as
    // 320 is no multiple of 7, the zeros shift from row to row.
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<unsigned char>(i % 7 ? 1 + i / 320 : 0);
    FILL_BLOCK(0, 0, 319, 199, 0xEE);
    TDRAW_BITMAP(img.data(), 0, -3, 320, 10); // rows 3-9 on page rows 0-6
    DRAW_BITMAP(img.data(), 0, 195, 320, 10); // rows 0-4 on page rows 195-199
    // Whole rows with the right end given first, which must fill the same as left to right.
    FILL_BLOCK(319, 100, 0, 101, 0x33);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int want = 0xEE;
            if (y < 7) {
                const auto v = img[std::size_t(y + 3) * 320 + x];
                // The transparent bitmap lets the background through at its zeros; the opaque one
                // at the bottom is expected to write them.
                want = v ? v : 0xEE;
            } else if (y >= 195) {
                want = img[std::size_t(y - 195) * 320 + x];
            } else if (y == 100 || y == 101) {
                want = 0x33;
            }
            // An assertion rather than an expectation, so that a misplaced row stops at its first
            // wrong pixel instead of reporting thousands.
            ASSERT_EQ(px(x, y), want) << "at " << x << "," << y;
        }
}

// Two opposite corners, both inside the block. The four values below all describe columns 10-20
// and rows 20-25.
struct Block {
    const char *name; // the corner given first
    int x1, y1, x2, y2;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Block;
// without it a failing case would print the struct's raw bytes.
void PrintTo(const Block &b, std::ostream *os) {
    *os << "(" << b.x1 << "," << b.y1 << ") to (" << b.x2 << "," << b.y2 << ")";
}

// Takes the parameter from WithParamInterface because Modex already is a testing::Test;
// TestWithParam would bring in a second one.
class FillCorners : public Modex, public testing::WithParamInterface<Block> {};

TEST_P(FillCorners, FillsTheSameRectangleInAnyCornerOrder) {
    Block b = GetParam();
    // 0x104 keeps its low byte, 4, which is the colour counted below over 11 columns and 6 rows.
    FILL_BLOCK(b.x1, b.y1, b.x2, b.y2, 0x104); // low byte of the colour
    EXPECT_EQ(countColor(4), 11 * 6);
    EXPECT_EQ(px(10, 20), 4);
    EXPECT_EQ(px(20, 25), 4);
    EXPECT_EQ(px(21, 25), 0);
    EXPECT_EQ(px(10, 26), 0);
}
INSTANTIATE_TEST_SUITE_P(Orders, FillCorners,
                         testing::Values(Block{"TopLeftFirst", 10, 20, 20, 25},
                                         Block{"BottomRightFirst", 20, 25, 10, 20},
                                         Block{"TopRightFirst", 20, 20, 10, 25},
                                         Block{"BottomLeftFirst", 10, 25, 20, 20}),
                         [](const testing::TestParamInfo<Block> &i) { return i.param.name; });

TEST_F(Modex, FillOffThePageWritesOnlyThePagePart) {
    FILL_BLOCK(-10, 190, 5, 250, 9);
    // Columns 0-5 and rows 190-199 are what lies on the page: 60 pixels.
    EXPECT_EQ(countColor(9), 6 * 10);
}

TEST_F(Modex, LinesIncludeBothEndPoints) {
    // Each line has a colour of its own, so the counts do not mix. Equal end points still give one
    // pixel.
    DRAW_LINE(5, 5, 5, 5, 1);
    EXPECT_EQ(countColor(1), 1);
    DRAW_LINE(30, 10, 10, 10, 2); // right to left
    // Columns 10 to 30 with both ends: 21, not 20.
    EXPECT_EQ(countColor(2), 21);
    EXPECT_EQ(px(10, 10), 2);
    EXPECT_EQ(px(30, 10), 2);
    DRAW_LINE(0, 0, 7, 3, 3); // a slope: one pixel per column, ends on both points
    EXPECT_EQ(countColor(3), 8);
    EXPECT_EQ(px(0, 0), 3);
    EXPECT_EQ(px(7, 3), 3);
    DRAW_LINE(310, 100, 330, 100, 6); // off the page on the right: dropped there
    // Columns 310 to 319 remain of the 21.
    EXPECT_EQ(countColor(6), 10);
}

TEST_F(Modex, DacKeepsSixBitsAndEntryLowByte) {
    // Entry 261 wraps to 5 by its low byte. The levels keep six bits: 74 becomes 10, 255 becomes
    // 63 and 0x40 becomes 0.
    SET_DAC_REGISTER(256 + 5, 64 + 10, 255, 0x40);
    short r, g, b;
    GET_DAC_REGISTER(5, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 63);
    EXPECT_EQ(b, 0);
}

TEST_F(Modex, PageNumbersOutsideZeroToThreeAreIgnored) {
    SET_ACTIVE_PAGE(2);
    SET_ACTIVE_PAGE(4);
    SET_ACTIVE_PAGE(-1);
    EXPECT_EQ(GET_ACTIVE_PAGE(), 2);
    // Lands on page 2, the active page that the two refused numbers left in place.
    FILL_BLOCK(0, 0, 0, 0, 8);
    COPY_PAGE(2, 7);
    // Had this copy touched page 2, the 8 would be gone before the next line takes it to page 3.
    COPY_PAGE(-1, 2);
    COPY_PAGE(2, 3);
    EXPECT_EQ(px(0, 0, 3), 8);
    SET_DISPLAY_PAGE(1);
    // Taken after the valid call, which does wait for a retrace, so that the ignored one is
    // measured alone.
    std::int64_t waits = modex::retracesWaited();
    SET_DISPLAY_PAGE(9);
    EXPECT_EQ(modex::displayPage(), 1);
    EXPECT_EQ(modex::retracesWaited(), waits); // an ignored page number does not wait
}

TEST_F(Modex, RetracesFallOnWholePeriodsOfTheVirtualClock) {
    std::vector<double> times;
    std::vector<int> pages;
    modex::addRetraceObserver([&](const modex::Retrace &r) {
        times.push_back(r.time);
        pages.push_back(r.displayPage);
    });
    EXPECT_EQ(host::current().clock().now(), 0.0);
    // Each of the three calls waits for one retrace, so the observer runs three times, at one, two
    // and three periods.
    SET_DISPLAY_PAGE(1);
    SYNC_DISPLAY();
    SET_DISPLAY_PAGE(0);
    ASSERT_EQ(times.size(), 3u);
    // The period of the 320x200 VGA timing: 800 dots by 449 lines at 25.175 MHz, about 14.27 ms.
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(times[k], (k + 1) * 800.0 * 449.0 / 25175000.0);
    // A new page number already counts at the retrace its own call waits for, so the last entry is
    // 0.
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 0}));
    EXPECT_NEAR(1.0 / modex::kRetracePeriod, 70.086, 0.001);
}

TEST_F(Modex, TextDrawsOnlySetPixelsAndStopsAtTheLimit) {
    FILL_BLOCK(0, 0, 63, 7, 9);
    // Characters are 8 pixels wide, so the limit of two ends the text at column 15 of a background
    // 64 wide.
    TPRINT_STR("HI THERE", 2, 0, 0, 3);
    int set = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            int v = px(x, y);
            EXPECT_TRUE(v == 3 || v == 9);
            if (x >= 16) {
                EXPECT_EQ(v, 9) << "past the second character";
            }
            set += v == 3;
        }
    // The loop would also pass if nothing were drawn; this makes sure that letters are there.
    EXPECT_GT(set, 10);
    TPRINT_STR(" ", 1, 100, 100, 4);
    EXPECT_EQ(countColor(4), 0); // a space has no pixel
}

// Each call's text as printed, on the page or not, the pixels the same as without an observer.
TEST_F(Modex, TextObserversGetEveryCallsTextUpToTheLimitOrTheFirstNul) {
    // The cases cover a limit inside the text, a NUL before the limit, a limit equal to the
    // length, a position off the page, and a limit of zero, which still reports an empty text.
    const struct {
        const char *text;
        int maxChars, x, y;
        std::string_view given;
    } calls[] = {
        {"HI THERE", 2, 0, 0, "HI"},  {"AB\0CD", 50, 0, 10, "AB"},
        {"WHOLE", 5, 0, 20, "WHOLE"}, {"OFF THE PAGE", 50, 400, 300, "OFF THE PAGE"},
        {"NONE", 0, 0, 30, ""},
    };
    auto printAll = [&] {
        for (const auto &c : calls) TPRINT_STR(c.text, c.maxChars, c.x, c.y, 3);
    };
    printAll();
    // A copy of the page as drawn without observers, compared at the end with the same calls drawn
    // under observers.
    const modex::Page bare = modex::page(0);

    // Back to the blank page the first run started from, or its pixels would hide any that the
    // second run failed to draw.
    modex::mutablePage(0).fill(0);
    std::vector<std::string> first, second;
    modex::addTextObserver([&](std::string_view t) { first.emplace_back(t); });
    modex::addTextObserver([&](std::string_view t) {
        // One behind means that the first observer has already stored this text when the second
        // gets it.
        EXPECT_EQ(second.size() + 1, first.size()) << "observers run in the order registered";
        second.emplace_back(t);
    });
    printAll();
    // A null text reaches no observer: the expected list below has the five calls of the table and
    // nothing for this one.
    TPRINT_STR(nullptr, 50, 0, 0, 3);
    std::vector<std::string> want;
    for (const auto &c : calls) want.emplace_back(c.given);
    EXPECT_EQ(first, want);
    EXPECT_EQ(second, want);
    EXPECT_EQ(modex::page(0), bare);

    modex::reset();
    TPRINT_STR("AFTER", 50, 0, 0, 3);
    EXPECT_EQ(first.size(), want.size()) << "reset removes the observers";
}

// The pictures show each six-bit level as the one conversion makes it: 0, 32 and 63 become
// 0, 130 and 255, every channel alike.
TEST(ModexLevels, SixBitLevelsSpreadOverEightBits) {
    // The first three pixels use entries 0, 1 and 2, the rest entry 0, so the first nine bytes of
    // the output are the three colours in order.
    modex::Page page{};
    page[1] = 1;
    page[2] = 2;
    modex::Dac dac{};
    // The levels change places from row to row, so each channel meets 0, 32 and 63 except the last
    // blue, where 1 stands in and becomes 4.
    const std::uint8_t levels[][3] = {{0, 32, 63}, {63, 0, 32}, {32, 63, 1}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) dac[i * 3 + c] = levels[i][c];
    std::vector<std::uint8_t> rgb(modex::kPageSize * 3);
    modex::toRgb(page, dac, rgb.data());
    const std::vector<std::uint8_t> want = {0, 130, 255, 255, 0, 130, 130, 255, 4};
    EXPECT_EQ(std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 9), want);
    for (int v = 0; v < 64; ++v) {
        // Pixel 0 shows entry 0, so red of that entry alone drives rgb[0]. All 64 levels must
        // agree with the conversion of the palette files' library.
        dac[0] = static_cast<std::uint8_t>(v);
        modex::toRgb(page, dac, rgb.data());
        EXPECT_EQ(rgb[0], formats::eightBitLevel(static_cast<std::uint8_t>(v))) << v;
    }
}

} // namespace
