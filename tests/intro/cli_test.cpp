// ruxrender's command line and its output files: help, one line and the usage for each wrong
// argument, the frames --png-every picks, the stop at the first file it cannot write, and
// the summary that ends every run.
#include "runner.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using namespace intro_test;
using Args = std::vector<std::string>;

const std::string kUsage = "usage: ruxrender [--data DIR] [--key-at N] [--stop-after N] "
                           "[--trace FILE] [--png-dir DIR] [--png-every K] [--png-scale] "
                           "[--dump-dir DIR] [--dump-from N] [--card KIND] [--fail WHAT] "
                           "[--sound-log FILE] [--wav FILE] [--video FILE]\n";

// The lines of a run's standard error.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A write error told once, first, and the summary line last.
void expectErrorThenSummary(const std::string &err, const std::string &error) {
    const auto lines = linesOf(err);
    ASSERT_GE(lines.size(), 2u) << err;
    EXPECT_EQ(lines.front(), error);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), error), 1) << err;
    EXPECT_EQ(lines.back().rfind("ruxrender: ", 0), 0u) << err;
    EXPECT_NE(lines.back().find(" s of the show, made in "), std::string::npos) << err;
}

TEST(RuxrenderCommandLine, HelpListsEveryOptionAndExitsZero) {
    fs::path dir = dataCopy("help");
    RunResult r = render(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char *option :
         {"--data DIR", "--key-at N", "--stop-after N", "--trace FILE", "--png-dir DIR",
          "--png-every K", "--dump-dir DIR", "--dump-from N", "--card KIND", "--fail WHAT",
          "--sound-log FILE", "--wav FILE", "--png-scale", "--video FILE"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option << " in\n" << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.trace.empty()) << "help runs nothing";
}

TEST(RuxrenderCommandLine, AWrongArgumentGivesOneLineNamingItThenTheUsage) {
    const struct {
        Args args;
        const char *line;
    } cases[] = {
        {{"--stop-after", "abc"}, R"(--stop-after: "abc" is not a whole number of 1 or more)"},
        {{"--stop-after", "0"}, R"(--stop-after: "0" is not a whole number of 1 or more)"},
        {{"--key-at", "-1"}, R"(--key-at: "-1" is not a whole number of 0 or more)"},
        {{"--png-every", "1.5"}, R"(--png-every: "1.5" is not a whole number of 1 or more)"},
        {{"--png-every", "99999999999999999999"},
         R"(--png-every: "99999999999999999999" is too large (at most 9223372036854775807))"},
        {{"--bogus", "1"}, "--bogus: unknown option"},
        {{"--stop-after", "5", "extra"}, R"("extra": unexpected argument)"},
        {{"--key-at"}, "--key-at: needs a value"},
        {{"--card", "sb32"},
         R"(--card: "sb32" is not a card (none, sb, sbpro, pas, pasplus, pas16, sb16, aria, gus, or a type number from -128 to 127))"},
        {{"--card", "128"},
         R"(--card: "128" is not a card (none, sb, sbpro, pas, pasplus, pas16, sb16, aria, gus, or a type number from -128 to 127))"},
        {{"--fail", "disk"}, R"(--fail: "disk" is not one of alloc, mcp, amp)"},
        {{"--video", "show.avi"}, R"(--video: "show.avi" does not end in .mp4 or .webm)"},
        {{"--png-scale", "2"}, R"("2": unexpected argument)"},
    };
    fs::path dir = dataCopy("wrong");
    for (const auto &c : cases) {
        RunResult r = render(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.err, "ruxrender: " + std::string(c.line) + "\n" + kUsage);
        EXPECT_EQ(r.out, "") << c.line;
        EXPECT_TRUE(r.trace.empty()) << c.line;
    }
}

TEST(RuxrenderCommandLine, NumbersAreDecimalAndTheLastOfARepeatedOptionCounts) {
    fs::path dir = dataCopy("numbers");
    RunResult r = render(dir, {"--stop-after", "99", "--stop-after", "010"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.trace.size(), 10u);
}

TEST(RuxrenderOutput, PngEveryKWritesFramesZeroKTwoK) {
    fs::path dir = dataCopy("pngevery");
    RunResult r = render(
        dir, {"--stop-after", "10", "--png-every", "4", "--png-dir", (dir / "png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir / "png"))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"frame_00000.png", "frame_00004.png", "frame_00008.png"}));
    // 320 x 200 in the header's IHDR chunk.
    std::vector<unsigned char> png = readFile(dir / "png" / "frame_00004.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[18] << 8 | png[19], 320);
    EXPECT_EQ(png[22] << 8 | png[23], 200);
}

// A folder standing where a frame's file belongs cannot be written over, not even by root.
TEST(RuxrenderOutput, TheFirstFrameThatCannotBeWrittenEndsTheRunWithStatusOne) {
    const struct {
        const char *option, *blocked;
        long frame;
    } cases[] = {
        {"--png-dir", "frame_00002.png", 2},
        {"--dump-dir", "frame_00001.page", 1},
        {"--dump-dir", "frame_00003.dac", 3},
    };
    for (const auto &c : cases) {
        fs::path dir = dataCopy(c.blocked);
        fs::path out = dir / "out";
        fs::create_directories(out / c.blocked);
        RunResult r = render(dir, {"--stop-after", "10", c.option, out.string()});
        EXPECT_EQ(r.status, 1) << c.blocked;
        expectErrorThenSummary(r.err,
                               "ruxrender: " + (out / c.blocked).string() + ": Is a directory");
        EXPECT_EQ(r.trace.size(), static_cast<std::size_t>(c.frame + 1))
            << "the run stops at frame " << c.frame;
    }
}

TEST(RuxrenderOutput, ATraceThatCannotBeWrittenIsReportedOnceWithStatusOne) {
    // Short runs fail when the trace is closed, long ones while the frames go on, and a run
    // that ends in the toolkit's fatal error fails as it exits.
    const struct {
        Args args;
        const char *name;
        bool dropSky;
    } cases[] = {
        {{"--stop-after", "3"}, "short", false},
        {{"--stop-after", "2000"}, "long", false},
        {{"--key-at", "0"}, "fatal", true},
    };
    for (const auto &c : cases) {
        fs::path dir = dataCopy(c.name);
        if (c.dropSky) fs::remove(dir / "sky.spr");
        Args args = c.args;
        args.insert(args.end(), {"--trace", "/dev/full"});
        RunResult r = render(dir, args);
        EXPECT_EQ(r.status, 1) << c.name;
        SCOPED_TRACE(c.name);
        expectErrorThenSummary(r.err, "ruxrender: /dev/full: No space left on device");
    }
}

TEST(RuxrenderOutput, ATraceWriteErrorStopsTheRunAtOnce) {
    // The trace's buffer goes out after some 50 lines; no frame is drawn after that.
    fs::path dir = dataCopy("fullearly");
    RunResult r = render(dir, {"--stop-after", "2000", "--png-every", "100", "--png-dir",
                               (dir / "png").string(), "--trace", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    auto pngs = std::distance(fs::directory_iterator(dir / "png"), fs::directory_iterator());
    EXPECT_LT(pngs, 20) << "the frames went on after the failed write";
}

TEST(RuxrenderOutput, AnOutputFolderThatCannotBeMadeIsRefusedBeforeTheRun) {
    fs::path dir = dataCopy("nofolder");
    fs::path under = dir / "intro2.pal" / "png"; // below a regular file
    RunResult r = render(dir, {"--png-dir", under.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ruxrender: --png-dir: " + under.string() + ": Not a directory\n");
}

} // namespace
