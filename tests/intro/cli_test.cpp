// ruxrender's command line and its output files: help, one line and the usage for each wrong
// argument, the frames --png-every picks, the checks of the outputs before the run, and the
// stop at the first file it cannot write, with nothing unfinished left behind.
#include "runner.h"

#include <ruxintro_version.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using namespace intro_test;
using Args = std::vector<std::string>;

const std::string kUsage = "usage: ruxrender [--data DIR] [--key-at N] [--stop-after N] "
                           "[--trace FILE] [--png-dir DIR] [--png-every K] [--png-scale] "
                           "[--at P:R] [--png FILE] [--credits DIR] [--dump-dir DIR] [--dump-from "
                           "N] [--card KIND] [--fail WHAT] "
                           "[--sound-log FILE] [--wav FILE] [--video FILE]\n";

// The lines of a run's standard error.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The names in a folder.
std::set<std::string> namesIn(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A run stopped by a write error ends with one line, `start` then "; stopped after ...",
// instead of the summary.
void expectStopLine(const std::string &err, const std::string &start) {
    const auto lines = linesOf(err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(start + "; stopped after ", 0), 0u) << err;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string &l) { return l.find(start) != l.npos; }),
              1)
        << err;
    EXPECT_EQ(err.find(" made in "), std::string::npos) << "no summary after a failed run\n" << err;
}

TEST(RuxrenderCommandLine, HelpListsEveryOptionAndExitsZero) {
    fs::path dir = dataCopy("help");
    RunResult r = render(dir, {"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char *option :
         {"--data DIR", "--key-at N", "--stop-after N", "--trace FILE", "--png-dir DIR",
          "--png-every K", "--dump-dir DIR", "--dump-from N", "--card KIND", "--fail WHAT",
          "--sound-log FILE", "--wav FILE", "--png-scale", "--video FILE", "--at P:R", "--png FILE",
          "--credits DIR"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option << " in\n" << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.trace.empty()) << "help runs nothing";
}

TEST(RuxrenderCommandLine, VersionPrintsTheNameAndTheProjectsVersionAndExitsZero) {
    fs::path dir = dataCopy("version");
    RunResult r = render(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ruxrender " RUXINTRO_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.trace.empty()) << "--version runs nothing";
}

TEST(RuxrenderCommandLine, AWrongArgumentGivesOneLineNamingItThenTheUsage) {
    fs::path dir = dataCopy("wrong");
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
        {{"--png-every", "4"}, "--png-every: needs --png-dir"},
        {{"--dump-from", "3", "--png-dir", (dir / "png").string()},
         "--dump-from: needs --dump-dir"},
        {{"--at", "2:0"}, "--at: needs --png"},
        {{"--png", "at.png"}, "--png: needs --at"},
        {{"--at", "2:64", "--png", "at.png"},
         R"(--at: "2:64" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
        {{"--at", "255:0", "--png", "at.png"},
         R"(--at: "255:0" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
        {{"--at", "2", "--png", "at.png"},
         R"(--at: "2" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
        {{"--at", "-1:0", "--png", "at.png"},
         R"(--at: "-1:0" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
        {{"--at", "2:0:0", "--png", "at.png"},
         R"(--at: "2:0:0" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
        {{"--at", "2:", "--png", "at.png"},
         R"(--at: "2:" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
        {{"--at", "0x2:1", "--png", "at.png"},
         R"(--at: "0x2:1" is not a position PATTERN:ROW (a pattern of 0 to 254, a row of 0 to 63))"},
    };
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
    EXPECT_EQ(namesIn(dir / "png"),
              (std::set<std::string>{"frame_00000.png", "frame_00004.png", "frame_00008.png"}));
    // 320 x 200 in the header's IHDR chunk.
    std::vector<unsigned char> png = readFile(dir / "png" / "frame_00004.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png[18] << 8 | png[19], 320);
    EXPECT_EQ(png[22] << 8 | png[23], 200);
}

// A folder standing where a frame's file belongs cannot be written over, not even by root.
// The frames before it stay, whole; the unfinished trace goes.
TEST(RuxrenderOutput, TheFirstFrameThatCannotBeWrittenEndsTheRunWithStatusOne) {
    const struct {
        const char *option, *blocked;
        long frame;
        std::set<std::string> kept;
    } cases[] = {
        {"--png-dir", "frame_00002.png", 2, {"frame_00000.png", "frame_00001.png"}},
        {"--dump-dir", "frame_00001.page", 1, {"frame_00000.page", "frame_00000.dac"}},
        {"--dump-dir",
         "frame_00002.dac",
         2,
         {"frame_00000.page", "frame_00000.dac", "frame_00001.page", "frame_00001.dac",
          "frame_00002.page"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blocked);
        fs::path dir = dataCopy(c.blocked);
        fs::path out = dir / "out";
        fs::create_directories(out / c.blocked);
        RunResult r = render(dir, {"--stop-after", "10", c.option, out.string()});
        EXPECT_EQ(r.status, 1);
        const std::string trace = (dir / "trace.tsv").string();
        EXPECT_EQ(r.err, "ruxrender: " + (out / c.blocked).string() +
                             ": cannot be written: Is a directory; stopped after " +
                             std::to_string(c.frame) + " frame" + (c.frame == 1 ? "" : "s") +
                             "; left unfinished and removed: " + trace +
                             "; kept whole: " + std::to_string(c.frame) +
                             (c.option[2] == 'p' ? " PNG" : " page and DAC dump") +
                             (c.frame == 1 ? "" : "s") + " in " + out.string() + "\n");
        std::set<std::string> left = c.kept;
        left.insert(c.blocked);
        EXPECT_EQ(namesIn(out), left);
        EXPECT_FALSE(fs::exists(trace));
        EXPECT_FALSE(fs::exists(dir / "trace.partial.tsv"));
    }
}

TEST(RuxrenderOutput, ATraceThatCannotBeWrittenIsReportedOnceWithStatusOne) {
    // Short runs fail when the trace is closed, long ones while the frames go on, and a run
    // that ends in the toolkit's fatal error or the sound start-up's fails as it ends. A
    // device is written as it is, with no partial name.
    const struct {
        Args args;
        const char *name;
        bool dropSky;
    } cases[] = {
        {{"--stop-after", "3"}, "short", false},
        {{"--stop-after", "2000"}, "long", false},
        {{"--key-at", "0"}, "fatal", true},
        {{"--card", "none"}, "nocard", false},
    };
    for (const auto &c : cases) {
        fs::path dir = dataCopy(c.name);
        if (c.dropSky) fs::remove(dir / "sky.spr");
        Args args = c.args;
        args.insert(args.end(), {"--trace", "/dev/full"});
        RunResult r = render(dir, args);
        EXPECT_EQ(r.status, 1) << c.name;
        SCOPED_TRACE(c.name);
        expectStopLine(r.err, "ruxrender: /dev/full: cannot be written: No space left on device");
        EXPECT_NE(r.err.find("; left unfinished: /dev/full\n"), std::string::npos) << r.err;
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

// A full disk, as a limit on the size of the files the run may write: the file that
// reaches it is named with the system's reason, and no file of the run is left, under its
// own name or its partial one.
TEST(RuxrenderOutput, AFileThatOutgrowsTheDiskEndsTheRunWithNothingUnfinishedLeft) {
    const struct {
        const char *option, *output, *failing;
        unsigned long long limit;
    } cases[] = {
        {"--wav", "show.wav", "show.wav", 100000},
        {"--trace", "trace.tsv", "trace.tsv", 100000},
        {"--sound-log", "calls", "calls", 200},
        {"--dump-dir", "dumps", "dumps/frame_00000.page", 50000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        fs::path dir = dataCopy(c.output);
        const std::set<std::string> before = namesIn(dir);
        const auto r = testsupport::runProgram(
            RUXRENDER_PATH, {"--data", dir.string(), c.option, (dir / c.output).string()},
            testsupport::ProcessOptions{"", c.limit});
        EXPECT_EQ(r.status, 1);
        const auto lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("ruxrender: " + (dir / c.failing).string() +
                                     ": cannot be written: File too large; stopped after ",
                                 0),
                  0u)
            << lines[0];
        EXPECT_EQ(namesIn(dir), before);
    }
}

// Each output is tried before the run; the first that cannot be used ends it with status 2
// and the reason, and what was made for the others (a partial trace, a folder for the PNGs)
// is gone again.
TEST(RuxrenderOutput, AnOutputThatCannotBeWrittenIsRefusedBeforeTheRunLeavingNothing) {
    fs::path dir = dataCopy("refused");
    fs::create_directories(dir / "folder");
    const std::string underFile = (dir / "intro2.pal" / "x").string();
    const struct {
        const char *option;
        std::string path, line;
    } cases[] = {
        {"--png-dir", underFile, underFile + ": cannot be made: Not a directory"},
        {"--dump-dir", underFile, underFile + ": cannot be made: Not a directory"},
        {"--wav", underFile, underFile + ": cannot be written: Not a directory"},
        {"--sound-log", underFile, underFile + ": cannot be written: Not a directory"},
        {"--trace", (dir / "folder").string(),
         (dir / "folder").string() + ": cannot be written: Is a directory"},
        {"--wav", (dir / "no" / "x.wav").string(),
         (dir / "no" / "x.wav").string() + ": cannot be written: No such file or directory"},
        // Two outputs in one file, however it is spelt, would both be lost.
        {"--sound-log", (dir / "folder" / ".." / "t.tsv").string(),
         (dir / "t.tsv").string() + ": named by both --trace and --sound-log"},
    };
    const std::set<std::string> before = namesIn(dir);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const auto r = testsupport::runProgram(
            RUXRENDER_PATH,
            {"--data", dir.string(), "--trace", (dir / "t.tsv").string(), "--png-dir",
             (dir / "made" / "png").string(), "--wav", (dir / "s.wav").string(), c.option, c.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "ruxrender: " + c.line + "\n");
        EXPECT_EQ(namesIn(dir), before);
    }
}

} // namespace
