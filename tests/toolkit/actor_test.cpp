// Sprites: Draw's clipping at every edge of its clip area, transparency against NCDraw's
// opaque copy, frame selection, and LoadSPR on good, short and bad sprite files (the bad
// ones end the helper process with the loader's message).
#include "ACTOR.H"
#include "INPUT.H"
#include "toolkit_support.h"

#include <formats/sprite.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using toolkit_test::RunHelper;
using toolkit_test::WriteFixture;

// Pixel (c, r) of frame f in the test sprites: never 0, and a shift by one column, row or
// frame changes it, so a misplaced or wrongly chosen pixel shows.
unsigned char FramePixel(int f, int c, int r) {
    return static_cast<unsigned char>(1 + (f * 101 + c * 7 + r * 13) % 255);
}

// A sprite record over buffers of exactly the sizes LoadSPR makes, so that a read or write
// past them is a heap fault under the sanitizers.
struct TestSprite {
    std::vector<unsigned char> data, clip;
    SpriteType s{};

    TestSprite(int w, int h, int frames)
        : data(std::size_t(w) * h * frames), clip(std::size_t(w) * h) {
        for (int f = 0; f < frames; ++f)
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    data[(std::size_t(f) * h + r) * w + c] = FramePixel(f, c, r);
        s.Data = data.data();
        s.ClipData = clip.data();
        s.SizeX = static_cast<short>(w);
        s.SizeY = static_cast<short>(h);
        s.NumFrames = static_cast<signed char>(frames);
    }
    void Place(int x, int y, int frame) {
        s.X = static_cast<short>(x);
        s.Y = static_cast<short>(y);
        s.CurFrame = static_cast<signed char>(frame);
    }
};

// Clears the layer: page 0 active, every page 0, unless `background` is given.
void FreshPage(std::uint8_t background = 0) {
    modex::reset();
    modex::mutablePage(0).fill(background);
}

std::uint8_t At(int x, int y) {
    return modex::page(0)[std::size_t(y) * modex::kWidth + x];
}

// ---- Draw clipping ------------------------------------------------------------------------

// Frame 1 of a two-frame sprite of w x h drawn at (x, y) must cover exactly page columns
// x0-x1 and rows y0-y1 (none when x0 > x1) with its own pixels, and leave the rest 0.
struct ClipCase {
    const char *name;
    int w, h, x, y;
    int x0, x1, y0, y1;
};

const ClipCase kClipCases[] = {
    {"Inside", 20, 10, 100, 100, 100, 119, 100, 109},
    {"LeftGone", 20, 10, -20, 50, 1, 0, 0, 0},
    {"LeftLastColumn", 20, 10, -19, 50, 0, 0, 50, 59},
    {"RightEdgeAt318", 20, 10, 299, 50, 299, 318, 50, 59},
    {"RightLastColumnCut", 20, 10, 300, 50, 300, 318, 50, 59},
    {"FirstColumnAt319", 20, 10, 319, 50, 319, 319, 50, 59},
    {"RightGone", 20, 10, 320, 50, 1, 0, 0, 0},
    {"TopGone", 20, 10, 50, -10, 1, 0, 0, 0},
    {"TopLastRow", 20, 10, 50, -9, 50, 69, 0, 0},
    {"BottomEdgeAt191", 20, 10, 50, 182, 50, 69, 182, 191},
    {"BottomLastRowCut", 20, 10, 50, 183, 50, 69, 183, 191},
    {"FirstRowAt192", 20, 10, 50, 192, 50, 69, 192, 192},
    {"BottomGone", 20, 10, 50, 193, 1, 0, 0, 0},
    {"TopLeftCorner", 20, 10, -5, -3, 0, 14, 0, 6},
    {"BottomRightCorner", 20, 10, 310, 188, 310, 318, 188, 191},
    {"CornerPixelAt319x192", 20, 10, 319, 192, 319, 319, 192, 192},
    {"Column319CutAtTop", 20, 10, 319, -3, 319, 319, 0, 6},
    {"LastColumnOnRow192", 20, 10, -19, 192, 0, 0, 192, 192},
    {"WideCrossesBothSides", 330, 4, -5, 20, 0, 318, 20, 23},
    {"TallCrossesTopAndBottom", 4, 200, 10, -3, 10, 13, 0, 191},
    {"FullWidthAtZero", 320, 49, 0, 0, 0, 318, 0, 48},
    // X + SizeX is beyond 16 bits here; the right edge must still clip at column 318.
    {"HugeWidthNoWrap", 32767, 1, 300, 7, 300, 318, 7, 7},
};

void PrintTo(const ClipCase &c, std::ostream *os) {
    *os << c.name;
}

class DrawClip : public testing::TestWithParam<ClipCase> {};

TEST_P(DrawClip, CoversExactlyTheVisiblePart) {
    const ClipCase &c = GetParam();
    TestSprite t(c.w, c.h, 2);
    t.Place(c.x, c.y, 1);
    FreshPage();
    Draw(&t.s);

    int wrong = 0;
    std::string first;
    for (int py = 0; py < modex::kHeight; ++py)
        for (int px = 0; px < modex::kWidth; ++px) {
            bool in = px >= c.x0 && px <= c.x1 && py >= c.y0 && py <= c.y1;
            std::uint8_t want = in ? FramePixel(1, px - c.x, py - c.y) : 0;
            if (At(px, py) != want && wrong++ == 0)
                first = "(" + std::to_string(px) + "," + std::to_string(py) + ") is " +
                        std::to_string(At(px, py)) + ", want " + std::to_string(want);
        }
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
}

INSTANTIATE_TEST_SUITE_P(Edges, DrawClip, testing::ValuesIn(kClipCases),
                         [](const testing::TestParamInfo<ClipCase> &i) { return i.param.name; });

// ---- Transparency, frames and fields -----------------------------------------------------

TEST(Draw, ZeroIsTransparentButNCDrawWritesIt) {
    // A 6 x 4 checkerboard of 0 and 9 over a page of 77.
    TestSprite t(6, 4, 1);
    for (int i = 0; i < 24; ++i) t.data[std::size_t(i)] = ((i % 6 + i / 6) % 2) ? 9 : 0;
    auto check = [&](void (*draw)(SpriteType *), int x, std::uint8_t zeroShowsAs, int fromCol) {
        FreshPage(77);
        t.Place(x, 100, 0);
        draw(&t.s);
        for (int r = 0; r < 4; ++r)
            for (int c = fromCol; c < 6; ++c)
                EXPECT_EQ(At(x + c, 100 + r), ((c + r) % 2) ? 9 : zeroShowsAs)
                    << "x " << x << " column " << c << " row " << r;
    };
    check(Draw, 100, 77, 0); // wholly inside: drawn straight from the frame
    check(Draw, -2, 77, 2);  // clipped: drawn from ClipData
    check(NCDraw, 100, 0, 0);
}

TEST(Draw, FrameOutOfRangeDrawsNothing) {
    // The record holds two frames, with frames of visible pixels just before and after them,
    // so drawing frame -1 or 2 would show.
    TestSprite t(20, 10, 4);
    t.s.Data += 20 * 10;
    t.s.NumFrames = 2;
    for (int frame : {-1, 2, 127, -128})
        for (auto draw : {Draw, NCDraw})
            for (int x : {100, -5, 319}) {
                FreshPage(77);
                t.Place(x, 50, frame);
                draw(&t.s);
                int changed = 0;
                for (std::uint8_t p : modex::page(0)) changed += p != 77;
                EXPECT_EQ(changed, 0) << "frame " << frame << " at x " << x;
            }
}

TEST(Draw, ChangesNoFieldAndNeverAdvancesTheFrame) {
    TestSprite t(20, 10, 3);
    t.s.AutoInc = 1;
    for (int x : {100, -5}) {
        t.Place(x, 50, 1);
        const SpriteType before = t.s;
        FreshPage();
        Draw(&t.s);
        const modex::Page once = modex::page(0);
        FreshPage();
        Draw(&t.s);
        NCDraw(&t.s);
        FreshPage();
        Draw(&t.s);
        EXPECT_EQ(modex::page(0), once) << "x " << x;
        EXPECT_EQ(std::memcmp(&before, &t.s, sizeof before), 0) << "x " << x;
    }
}

TEST(NCDraw, CopiesTheWholeFrameAtItsPlace) {
    TestSprite t(320, 200, 2);
    t.Place(0, 0, 1);
    FreshPage();
    NCDraw(&t.s);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) wrong += At(x, y) != FramePixel(1, x, y);
    EXPECT_EQ(wrong, 0);
}

// ---- LoadSPR --------------------------------------------------------------------------------

// A sprite file of the given sizes whose frame block is `frames` as it stands, under an
// eight-letter `magic`.
std::vector<std::uint8_t> SpriteFile(int sizeX, int sizeY, const std::vector<std::uint8_t> &frames,
                                     const char *magic = "PELANDRY") {
    std::vector<std::uint8_t> f = formats::spriteBytes(
        {static_cast<std::int16_t>(sizeX), static_cast<std::int16_t>(sizeY), frames});
    std::memcpy(f.data(), magic, sizeof formats::kSpriteMagic);
    return f;
}

// The first `size` bytes of `file`.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> file, std::size_t size) {
    file.resize(size);
    return file;
}

std::vector<std::uint8_t> Counting(std::size_t n, int from = 1) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(from + i);
    return v;
}

TEST(LoadSPR, ReadsTheRequestedFramesOfALongerFile) {
    // Three 3 x 2 frames in the file, two requested.
    std::string path = WriteFixture("three.spr", SpriteFile(3, 2, Counting(18)));
    SpriteType s;
    std::memset(&s, 0x5A, sizeof s);
    LoadSPR(path.c_str(), 2, -7, &s);
    EXPECT_EQ(s.SizeX, 3);
    EXPECT_EQ(s.SizeY, 2);
    EXPECT_EQ(s.X, 0);
    EXPECT_EQ(s.Y, 0);
    EXPECT_EQ(s.CurFrame, 0);
    EXPECT_EQ(s.NumFrames, 2);
    EXPECT_EQ(s.AutoInc, -7);
    ASSERT_NE(s.Data, nullptr);
    ASSERT_NE(s.ClipData, nullptr);
    EXPECT_NE(s.Data, s.ClipData);
    EXPECT_EQ(std::vector<std::uint8_t>(s.Data, s.Data + 12), Counting(12));

    // The loaded record draws its second frame where it is placed.
    FreshPage();
    s.X = 10;
    s.Y = 20;
    s.CurFrame = 1;
    Draw(&s);
    EXPECT_EQ(At(10, 20), 7);
    EXPECT_EQ(At(12, 21), 12);
    delete[] s.Data;
    delete[] s.ClipData;

    // A load that succeeded leaves no file for the error handler of a later Error to name.
    toolkit_test::HelperRun later = RunHelper({"error", "Later", path});
    EXPECT_EQ(later.out, "Later");
    EXPECT_EQ(later.status, 255);
    EXPECT_EQ(later.err, "atexit text-mode=1 loading=-\n");
}

TEST(LoadSPR, LargestBlockLoads) {
    // 255 x 257 = 65,535 bytes, the most one sprite may hold.
    std::string path = WriteFixture("largest.spr", SpriteFile(255, 257, Counting(65535)));
    SpriteType s{};
    LoadSPR(path.c_str(), 1, 0, &s);
    ASSERT_NE(s.Data, nullptr);
    EXPECT_EQ(s.Data[65534], static_cast<std::uint8_t>(65535));
    delete[] s.Data;
    delete[] s.ClipData;
}

// A file that ends early loads; the bytes it lacks are 0.
struct ShortCase {
    const char *name;
    std::vector<std::uint8_t> file;
    int sizeX, sizeY;
    std::vector<std::uint8_t> data; // the whole frame block expected
};

void PrintTo(const ShortCase &c, std::ostream *os) {
    *os << c.name;
}

class LoadShort : public testing::TestWithParam<ShortCase> {};

TEST_P(LoadShort, MissingBytesAreZero) {
    const ShortCase &c = GetParam();
    std::string path = WriteFixture(std::string(c.name) + ".spr", c.file);
    SpriteType s{};
    LoadSPR(path.c_str(), 2, 0, &s);
    EXPECT_EQ(s.SizeX, c.sizeX);
    EXPECT_EQ(s.SizeY, c.sizeY);
    EXPECT_EQ(std::vector<std::uint8_t>(s.Data, s.Data + c.data.size()), c.data);
    delete[] s.Data;
    delete[] s.ClipData;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadShort,
    testing::Values(ShortCase{"PartOfSecondFrame", SpriteFile(2, 3, Counting(8)), 2, 3,
                              Concat(Counting(8), std::vector<std::uint8_t>(4, 0))},
                    ShortCase{"HeaderOnly", SpriteFile(2, 3, {}), 2, 3,
                              std::vector<std::uint8_t>(12, 0)},
                    // The high byte of SizeY is missing too and reads as 0.
                    ShortCase{"SizeYHighByteMissing", Cut(SpriteFile(2, 3, {}), 11), 2, 3,
                              std::vector<std::uint8_t>(12, 0)}),
    [](const testing::TestParamInfo<ShortCase> &i) { return i.param.name; });

// Each bad file or failed allocation ends the program through Error: the message exactly,
// with no line break, exit status 255, in text mode, the file given to the program's error
// handler, and atexit routines still run.
struct LoadFailure {
    const char *name;
    bool exists;
    std::vector<std::uint8_t> file;
    int numFrames;
    int failAllocation; // 0: none
    const char *message;
};

const char *const kOpen = "Error Opening Sprite File for read!";
const char *const kHeader = "Invalid Header in Sprite File!";
const char *const kMemory = "Cannot Allocate Memory for Sprite!";
const char *const kClip = "Cannot Allocate Clipping Memory for Sprite!";

const LoadFailure kLoadFailures[] = {
    {"MissingFile", false, {}, 1, 0, kOpen},
    {"MissingFileBeforeAllocation", false, {}, 1, 1, kOpen},
    {"EmptyFile", true, {}, 1, 0, kHeader},
    {"MagicLetterCaseDiffers", true, SpriteFile(2, 2, Counting(4), "PELANDRy"), 1, 0, kHeader},
    {"MagicFirstLetterCaseDiffers", true, SpriteFile(2, 2, Counting(4), "pELANDRY"), 1, 0, kHeader},
    {"MagicCutShort", true, Cut(SpriteFile(2, 2, {}), 7), 1, 0, kHeader},
    {"MagicBeforeAllocation", true, SpriteFile(2, 2, Counting(4), "PELANDRX"), 1, 1, kHeader},
    {"ZeroWidth", true, SpriteFile(0, 2, {}), 1, 0, kHeader},
    {"NegativeWidth", true, SpriteFile(-5, 2, Counting(10)), 1, 0, kHeader},
    {"NegativeHeight", true, SpriteFile(2, -1, Counting(10)), 1, 0, kHeader},
    {"ZeroFrames", true, SpriteFile(2, 2, Counting(4)), 0, 0, kHeader},
    {"NegativeFrames", true, SpriteFile(2, 2, Counting(4)), -1, 0, kHeader},
    {"FrameOver64K", true, SpriteFile(256, 256, {}), 1, 0, kHeader},
    // 128 x 256 x 2 is 65,536: a 16-bit count would wrap to 0.
    {"FramesOver64K", true, SpriteFile(128, 256, {}), 2, 0, kHeader},
    {"HeaderBeforeAllocation", true, SpriteFile(0, 2, {}), 1, 1, kHeader},
    {"NoMemoryForFrames", true, SpriteFile(2, 2, Counting(4)), 1, 1, kMemory},
    {"NoMemoryForClipping", true, SpriteFile(2, 2, Counting(4)), 1, 2, kClip},
};

void PrintTo(const LoadFailure &c, std::ostream *os) {
    *os << c.name;
}

class LoadFails : public testing::TestWithParam<LoadFailure> {};

TEST_P(LoadFails, EndsWithTheMessage) {
    const LoadFailure &c = GetParam();
    std::string path = toolkit_test::ScratchDir() + "/" + c.name + ".spr";
    if (c.exists) path = WriteFixture(std::string(c.name) + ".spr", c.file);
    std::vector<std::string> args = {"loadspr", path, std::to_string(c.numFrames)};
    if (c.failAllocation) args.push_back(std::to_string(c.failAllocation));
    toolkit_test::HelperRun r = RunHelper(args);
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "atexit text-mode=1 loading=" + path + "\n");
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFails, testing::ValuesIn(kLoadFailures),
                         [](const testing::TestParamInfo<LoadFailure> &i) { return i.param.name; });

} // namespace
