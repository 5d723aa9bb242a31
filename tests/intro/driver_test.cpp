// The intro's driver seen through the headless runner: start-up, the frame loop until a
// key, the 64-frame fade, and the palette file cases.
#include "runner.h"

#include <cmath>

namespace {

using namespace intro_test;

constexpr double kT = 800.0 * 449.0 / 25175000.0;

TEST(Driver, KeyBeforeTheLoopGivesNoShowFrameAndExactly64FadeFrames) {
    fs::path dir = dataCopy("key0");
    RunResult r = render(dir, {"--key-at", "0", "--dump-dir", (dir / "dump").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.trace.size(), 1u + 64u); // the start-up's wait, then the fade's frames
    for (std::size_t i = 0; i < r.trace.size(); ++i) {
        EXPECT_EQ(r.trace[i].frame, static_cast<long>(i));
        EXPECT_NEAR(r.trace[i].time, (i + 1) * kT, 1e-6);
        EXPECT_EQ(r.trace[i].page, i % 2 == 0 ? 1 : 0) << "pages alternate from page 1";
    }
    // Colour 255 keeps the palette file's value; every other entry ends black but colour 3,
    // which the captions set in every frame: the music is still in pattern 0, where the
    // quotation's grey rises by 2 a frame to 60.
    std::vector<unsigned char> pal = readFile(dir / "intro2.pal");
    std::vector<unsigned char> last = dacOf(dir / "dump", 64);
    ASSERT_EQ(last.size(), 768u);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(last[255 * 3 + c], pal[255 * 3 + c] & 63);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(last[3 * 3 + c], 60);
    for (int i = 0; i < 255 * 3; ++i) {
        if (i / 3 != 3) {
            ASSERT_EQ(last[i], 0) << "entry " << i / 3;
        }
    }
}

TEST(Driver, FramesRunUntilTheKeyThenTheFadeFollows) {
    fs::path dir = dataCopy("key5");
    RunResult r = render(dir, {"--key-at", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.trace.size(), 1u + 5u + 64u);
    // The white set at start-up goes at once: the quotation fades in by 2 a frame, and on
    // through the fade, whose frames draw the captions as the loop's do.
    EXPECT_EQ(r.trace[1].c3, "2,2,2");
    EXPECT_EQ(r.trace[5].c3, "10,10,10");
    EXPECT_EQ(r.trace[6].c3, "12,12,12");
}

TEST(Driver, AShortPaletteLeavesItsTerminatingRecordInTheFadeTables) {
    fs::path dir = dataCopy("shortpal");
    // Five colours, then the terminating record: entry 5 of the fade tables holds 255s.
    writeFile(dir / "intro2.pal",
              {0, 0, 0, 10, 10, 10, 20, 20, 20, 0, 0, 0, 40, 40, 40, 255, 255, 255});
    RunResult r = render(dir, {"--key-at", "0", "--dump-dir", (dir / "dump").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.trace.size(), 65u);
    // Fade step q is frame q + 1: 255 - (q + 1) shown by its low six bits.
    std::vector<unsigned char> step0 = dacOf(dir / "dump", 1);
    std::vector<unsigned char> step62 = dacOf(dir / "dump", 63);
    std::vector<unsigned char> step63 = dacOf(dir / "dump", 64);
    EXPECT_EQ(step0[5 * 3], 62);
    EXPECT_EQ(step0[4 * 3], 39);
    EXPECT_EQ(step62[5 * 3], 0);
    EXPECT_EQ(step63[5 * 3], 63);
    EXPECT_EQ(step63[6 * 3], 0);
}

TEST(Driver, AMissingPaletteFileRunsWithABlackPalette) {
    fs::path dir = dataCopy("nopal");
    fs::remove(dir / "intro2.pal");
    RunResult r = render(dir, {"--key-at", "3", "--dump-dir", (dir / "dump").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.trace.size(), 1u + 3u + 64u);
    EXPECT_EQ(r.trace[1].c1, "0,0,0");
    std::vector<unsigned char> dac = dacOf(dir / "dump", 2);
    for (int i = 0; i < 768; ++i)
        if (i / 3 != 3) {
            ASSERT_EQ(dac[i], 0) << "entry " << i / 3;
        }
}

TEST(Runner, StopAfterEndsTheRunWithStatusZero) {
    fs::path dir = dataCopy("stop");
    RunResult r = render(dir, {"--stop-after", "10"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.trace.size(), 10u);
}

TEST(Runner, WrongOptionsGiveUsageAndStatusTwo) {
    fs::path dir = dataCopy("usage");
    const std::vector<std::vector<std::string>> wrong = {
        {"--bogus", "1"}, {"--stop-after", "0"}, {"--png-every", "x"}, {"--key-at"}};
    for (const auto &args : wrong) {
        RunResult r = render(dir, args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("usage: ruxrender"), std::string::npos) << args[0];
    }
}

} // namespace
