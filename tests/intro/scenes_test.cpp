// The sky and water scenes and the picture loading, seen through the runner's dumps.
#include "runner.h"

#include <formats/sprite.h>

#include <cmath>
#include <cstring>
#include <ostream>

namespace {

using namespace intro_test;

// Compares the pages ruxrender dumps, 320 bytes to a row, with the sprite files they were drawn
// from. One run, made before the first Scenes test, dumps frames up to 322 into a shared folder,
// and those tests take pages from it with pageOf and pictures with loadSprite. The later suites
// spoil a data copy of their own and run the program again. The sky's top row lies on page row 33
// and the water's on row 82, so an expected pixel is found by adding the picture's row to one of
// these.
struct Sprite {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    int at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
};

// The first frame of a sprite file; a broken file fails the test with its first fault.
Sprite loadSprite(const fs::path &path) {
    const auto read = formats::readSprite(readFile(path));
    if (!read) {
        // ASSERT_ macros need a void function, so the failure is only recorded here and the caller
        // goes on with an empty picture, whose height of 0 skips its row loops.
        ADD_FAILURE() << path << ": offset " << read.fault().offset << ": " << read.fault().what;
        return {};
    }
    return {read.value().sizeX, read.value().sizeY, read.value().pixels};
}

std::vector<unsigned char> spriteFile(int w, int h, unsigned char fill) {
    // The pixel count must match the two sizes, and each size must fit 16 bits.
    return formats::spriteBytes({static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                                 std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), fill)});
}

std::vector<unsigned char> pageOf(const fs::path &dump, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.page", frame);
    return readFile(dump / name);
}

// The water row q of a page compared with the picture's row rotated left by `shift`.
bool waterRowShifted(const std::vector<unsigned char> &page, const Sprite &water, int q,
                     int shift) {
    // Stops before column 319, which the water leaves alone. The rotation wraps at 320: with a
    // shift of 319, column 0 shows picture column 319 and column 1 shows picture column 0.
    for (int x = 0; x < 319; ++x)
        if (page[(82 + q) * 320 + x] != water.at((x + shift) % 320, q)) return false;
    return true;
}

class Scenes : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(dataCopy("scenes"));
        // Frames count from 0, so stopping after 323 leaves frame 322 as the last, the highest one
        // the tests ask for.
        RunResult r =
            render(*dir_, {"--stop-after", "323", "--dump-dir", (*dir_ / "dump").string()});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { delete dir_; }
    static fs::path dump() { return *dir_ / "dump"; }
    static Sprite sprite(const char *name) { return loadSprite(*dir_ / name); }
    // A pointer, because the copy can be made only once the suite starts; the tests share the
    // folder and only read from it.
    static fs::path *dir_;
};
fs::path *Scenes::dir_ = nullptr;

TEST_F(Scenes, FirstFrameHasSkyCopiesAtZeroAnd318AndUnshiftedWater) {
    Sprite sky = sprite("sky.spr"), water = sprite("iwater.spr");
    std::vector<unsigned char> page = pageOf(dump(), 1); // the show's first frame
    for (int y = 0; y < sky.h; ++y) {
        for (int x = 0; x < 318; ++x) ASSERT_EQ(page[(33 + y) * 320 + x], sky.at(x, y)) << x;
        // The copies overlap: the first would put its own column 318 here, so this pixel shows
        // that the second is drawn over it.
        ASSERT_EQ(page[(33 + y) * 320 + 318], sky.at(0, y)); // the second copy's first column
    }
    for (int q = 0; q < water.h; ++q) EXPECT_TRUE(waterRowShifted(page, water, q, 0)) << q;
}

TEST_F(Scenes, Frame320DrawsTheCopiesAtMinus319AndMinus1ThenTheScrollStartsAgain) {
    Sprite sky = sprite("sky.spr");
    // The sky moves left one pixel a frame, so frame n has its first copy at -(n - 1): -319 at
    // frame 320, and 0 again at frame 321.
    std::vector<unsigned char> p320 = pageOf(dump(), 320), p321 = pageOf(dump(), 321);
    for (int y = 0; y < sky.h; ++y)
        for (int x = 0; x < 318; ++x) {
            // The copy at -1 covers this whole range, so screen column x shows sky column x + 1.
            ASSERT_EQ(p320[(33 + y) * 320 + x], sky.at(x + 1, y)) << x;
            ASSERT_EQ(p321[(33 + y) * 320 + x], sky.at(x, y)) << x;
        }
}

TEST_F(Scenes, WaterRowsAdvanceByTheirOwnPhases) {
    Sprite water = sprite("iwater.spr");
    const int bottom = water.h - 1;
    // Row 0 moves one pixel a frame and wraps by 319: shift 319 at frame 320, then 1.
    EXPECT_TRUE(waterRowShifted(pageOf(dump(), 2), water, 0, 1));
    EXPECT_TRUE(waterRowShifted(pageOf(dump(), 320), water, 0, 319));
    EXPECT_TRUE(waterRowShifted(pageOf(dump(), 321), water, 0, 1));
    // The bottom row moves 1 + 15 x (H - 1) / H pixels a frame.
    float phase = static_cast<float>(0.0 + static_cast<double>(15 * bottom) / water.h);
    // For a picture of 68 rows the phase after one frame is 15 x 67 / 68 + 1 = 15.78; the cast
    // drops the fraction, so frame 2 shows the bottom row rotated by 15. Going through float at
    // both steps keeps the rounding of single precision.
    phase = static_cast<float>(phase + 1.0);
    EXPECT_TRUE(waterRowShifted(pageOf(dump(), 2), water, bottom, static_cast<int>(phase)));
}

TEST_F(Scenes, Column319IsNeverWrittenBySkyOrWater) {
    // Takes in the first frames, one in mid-scroll and those around the restart, where a copy's
    // edge lies close to the right border. Rows 0-149 end with the water's last row.
    for (long frame : {1L, 2L, 100L, 320L, 321L, 322L})
        for (int y = 0; y < 150; ++y) ASSERT_EQ(pageOf(dump(), frame)[y * 320 + 319], 0) << frame;
}

TEST(Pictures, ANarrowWaterPictureReadsZeroBeyondItsBytes) {
    fs::path dir = dataCopy("narrowwater");
    // Each water row reads 320 bytes starting at row x width, whatever the width is. Here row 1
    // starts at byte 100 and row 2 at byte 200 of the 300 there are.
    writeFile(dir / "iwater.spr", spriteFile(100, 3, 7));
    RunResult r = render(dir, {"--stop-after", "2", "--dump-dir", (dir / "dump").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<unsigned char> page = pageOf(dir / "dump", 1);
    // Row 0 reads 300 bytes of the 100 x 3 picture, then zeros; row 2 only its own 100.
    EXPECT_EQ(page[82 * 320 + 299], 7);
    EXPECT_EQ(page[82 * 320 + 300], 0);
    EXPECT_EQ(page[84 * 320 + 99], 7);
    EXPECT_EQ(page[84 * 320 + 100], 0);
    // Page row 85 would be the picture's fourth row, which it does not have.
    EXPECT_EQ(page[85 * 320 + 0], 0);
}

struct LoadCase {
    const char *missing; // file removed
    const char *bad;     // file given a wrong magic
    const char *message; // the loader's message
};

void PrintTo(const LoadCase &c, std::ostream *os) {
    *os << c.missing << " missing, " << c.bad << " bad";
}

class PictureFailures : public testing::TestWithParam<LoadCase> {};

TEST_P(PictureFailures, EndTheProgramWithTheFirstFailingLoadersMessage) {
    LoadCase c = GetParam();
    fs::path dir = dataCopy(std::string("fail_") + c.missing);
    fs::remove(dir / c.missing);
    std::vector<unsigned char> b = readFile(dir / c.bad);
    // Spoils only the first byte, so the file still opens and fails at its header, with a message
    // different from the missing file's.
    b[0] = 'p';
    writeFile(dir / c.bad, b);
    // The key at frame 0 keeps the run short should the loading succeed after all.
    RunResult r = render(dir, {"--key-at", "0"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.message);
    EXPECT_EQ(r.trace.size(), 1u) << "no frame after the start-up's";
}

// With two faulty files, the message tells which is loaded first: harto.spr comes before sky.spr,
// and gameby.spr before musicby.spr.
INSTANTIATE_TEST_SUITE_P(
    LoadOrder, PictureFailures,
    testing::Values(LoadCase{"harto.spr", "sky.spr", "Error Opening Sprite File for read!"},
                    LoadCase{"musicby.spr", "gameby.spr", "Invalid Header in Sprite File!"}),
    [](const testing::TestParamInfo<LoadCase> &i) {
        // Cuts the four characters of ".spr", since a test name may not hold a dot: harto.spr
        // becomes hartoMissing.
        std::string n = std::string(i.param.missing).substr(0, std::strlen(i.param.missing) - 4);
        return n + "Missing";
    });

} // namespace
