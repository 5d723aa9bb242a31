// The warnings before the show: ruxrender and the window program tell each fault of the data
// folder that the show lives with in one line on standard error, before the show, and then
// play it. The window program runs under a private Xvfb without sound.
#include "runner.h"

#include <formats/file.h>
#include <formats/palette.h>
#include <formats/sprite.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace intro_test;
using Lines = std::vector<std::string>;

// A newline at the end adds no empty line, but a last line without its newline still counts as
// one.
Lines linesOf(const std::string &text) {
    Lines out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The sprite must exist and be readable, since both results are unwrapped unchecked. The function
// returns void because ASSERT_TRUE needs that; a failed write leaves this helper, not the test
// that called it.
void rewrite(const fs::path &path, const std::function<void(formats::Sprite &)> &change) {
    formats::Sprite s = formats::readSprite(*formats::readFile(path.string())).value();
    change(s);
    ASSERT_TRUE(formats::writeSpriteFile(path.string(), s));
}

// Sets the size fields and the pixel count together, so that the file stays well formed and only
// its size is unusual. The old picture is lost: 320 x 60 becomes 19200 pixels of one colour.
void resize(formats::Sprite &s, int width, int height, std::uint8_t colour) {
    s.sizeX = std::int16_t(width);
    s.sizeY = std::int16_t(height);
    s.pixels.assign(std::size_t(width * height), colour);
}

// One missing byte at the end is enough for the reader to refuse the whole module, with error -2.
void cutMusic(const fs::path &dir) {
    fs::resize_file(dir / "ruxintro.amf", fs::file_size(dir / "ruxintro.amf") - 1);
}

// The water's place has 68 rows from row 82. With 60 rows the picture ends at row 141, which
// leaves the 8 rows 142-149 named in kCutWater.
void cutWater(const fs::path &dir) {
    rewrite(dir / "iwater.spr", [](auto &s) { resize(s, 320, 60, 9); });
}

// Shared by the warnings for missing and refused music. It must stay above kCutMusic, which is
// built from it when the program starts.
const std::string kSilent = "the show runs without music and stays at the quotation until a key";
const std::string kCutMusic =
    "warning: DIR/ruxintro.amf is refused by the music reader (moduleError -2): " + kSilent;
const std::string kCutWater =
    "warning: DIR/iwater.spr has 60 rows, 8 fewer than its place, rows 82-149: the water never "
    "draws rows 142-149, which keep what was drawn there before";

struct Warned {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they get
    // is the folder to change.
    void (*spoil)(const fs::path &dir);
    Lines lines; // after "ruxrender: ", with DIR for the data folder
};

// Lets googletest show a case by its name in its messages instead of as raw bytes.
void PrintTo(const Warned &w, std::ostream *os) {
    *os << w.name;
}

// Works on its own copy of the text, so the shared constants keep their DIR for the next test.
std::string withDir(std::string text, const fs::path &dir) {
    for (std::size_t at; (at = text.find("DIR")) != std::string::npos;)
        text.replace(at, 3, dir.string());
    return text;
}

class RuxrenderWarns : public testing::TestWithParam<Warned> {};

TEST_P(RuxrenderWarns, BeforeTheShowOneLineEach) {
    const Warned &w = GetParam();
    const fs::path dir = dataCopy("data");
    w.spoil(dir);
    // Five frames are enough, as the warnings come before the first of them.
    const RunResult r = render(dir, {"--stop-after", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Lines lines = linesOf(r.err);
    // The extra line is the summary, so GoodFolder, which expects no warning, must give exactly
    // one line. This stops the test before the loop below could index past the end.
    ASSERT_EQ(lines.size(), w.lines.size() + 1) << r.err;
    // The program names the folder by its canonical path, which can differ from the scratch path
    // where that goes through a symbolic link.
    for (std::size_t i = 0; i < w.lines.size(); ++i)
        EXPECT_EQ(lines[i], "ruxrender: " + withDir(w.lines[i], fs::canonical(dir)));
    EXPECT_NE(lines.back().find("5 frames"), std::string::npos) << "the summary comes last";
    EXPECT_EQ(r.trace.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RuxrenderWarns,
    testing::Values(
        Warned{"GoodFolder", [](const fs::path &) {}, {}},
        Warned{"NoPalette",
               [](const fs::path &d) { fs::remove(d / "intro2.pal"); },
               {"warning: no intro2.pal in DIR: the colours it would set stay black"}},
        Warned{"UnterminatedPalette",
               [](const fs::path &d) {
                   const fs::path p = d / "intro2.pal";
                   fs::resize_file(p, fs::file_size(p) - 3); // all 256 colours, no end record
               },
               {"warning: DIR/intro2.pal has no terminating record: its colours are read to its "
                "end"}},
        Warned{"NoMusic",
               [](const fs::path &d) { fs::remove(d / "ruxintro.amf"); },
               {"warning: no ruxintro.amf in DIR: " + kSilent}},
        Warned{"RefusedMusic",
               [](const fs::path &d) {
                   // The signature and length stay good, so the refusal is for the version, with
                   // error -3 rather than the -2 of a cut file.
                   auto bytes = *formats::readFile((d / "ruxintro.amf").string());
                   bytes[3] = 7; // a version the reader does not take
                   ASSERT_TRUE(formats::writeFile((d / "ruxintro.amf").string(), bytes));
               },
               {"warning: DIR/ruxintro.amf is refused by the music reader (moduleError -3): " +
                kSilent}},
        Warned{"PaletteOfFewerColours",
               [](const fs::path &d) {
                   const fs::path p = d / "intro2.pal";
                   auto colours =
                       formats::readPalette(*formats::readFile(p.string())).value().colours;
                   // Leaves colours 0-249. One pixel of the water is then set to 250, the first
                   // colour no longer set, which gives the warning its "up to 250".
                   colours.resize(250);
                   ASSERT_TRUE(formats::writePaletteFile(p.string(), colours));
                   rewrite(d / "iwater.spr", [](auto &s) { s.pixels[77] = 250; });
               },
               {"warning: DIR/intro2.pal sets colours 0-249 only, but iwater.spr uses colours "
                "up to 250: the colours it does not set stay black"}},
        Warned{"PaletteLevelAbove63",
               [](const fs::path &d) {
                   auto bytes = *formats::readFile((d / "intro2.pal").string());
                   // 100 is 64 + 36, so its low six bits are 36, the level the warning says is
                   // shown.
                   bytes[7] = 100;
                   ASSERT_TRUE(formats::writeFile((d / "intro2.pal").string(), bytes));
               },
               {"warning: DIR/intro2.pal has level 100 at offset 7, above 63: the display keeps "
                "a level's low six bits and shows 36"}},
        Warned{"SkyCutShort",
               [](const fs::path &d) {
                   // One row short of 49: from row 33, 48 rows end at row 80 and row 81 is left
                   // over.
                   rewrite(d / "sky.spr", [](auto &s) { resize(s, 320, 48, 9); });
               },
               {"warning: DIR/sky.spr has 48 rows, 1 fewer than its place, rows 33-81: the sky "
                "never draws row 81, which keeps what was drawn there before"}},
        Warned{"CreditTooWide",
               [](const fs::path &d) {
                   // The block has no pixel of colour 0 either, yet only the width is to be
                   // reported: the case expects a single warning.
                   rewrite(d / "gameby.spr", [](auto &s) { resize(s, 330, 20, 1); });
               },
               {"warning: DIR/gameby.spr is too wide for its place: SizeX 330 is wider than the "
                "319 columns a credit is drawn in; the show leaves out what lies beyond"}},
        Warned{"CreditTooTall",
               [](const fs::path &d) {
                   // From row 100, 92 rows end at row 191, the last one allowed; the 93rd would
                   // fall on row 192. This block is solid too, and again only one warning is
                   // expected.
                   rewrite(d / "harto.spr", [](auto &s) { resize(s, 100, 93, 40); });
               },
               {"warning: DIR/harto.spr is too tall for its place: SizeY 93 reaches below row "
                "191 from row 100 (at most 92); the show leaves out what lies below"}},
        Warned{"PaletteColour0NotBlack",
               [](const fs::path &d) {
                   auto bytes = *formats::readFile((d / "intro2.pal").string());
                   // Offset 2 is the third level of colour 0, hence the 0,0,40 in the warning.
                   bytes[2] = 40;
                   ASSERT_TRUE(formats::writeFile((d / "intro2.pal").string(), bytes));
               },
               {"warning: DIR/intro2.pal sets colour 0, the background around the sky and the "
                "water, to 0,0,40, not black: the quotation, faded out to black, stays readable "
                "on it until pattern 4 clears it"}},
        Warned{"CreditWithNothingTransparent",
               [](const fs::path &d) {
                   // The size fits its place, 20 rows from row 100 ending at row 119, so the
                   // missing transparency is all there is to report.
                   rewrite(d / "harto.spr", [](auto &s) { resize(s, 100, 20, 40); });
               },
               {"warning: DIR/harto.spr has no pixel of colour 0, the transparent one: the show "
                "draws it as a solid block of 100 x 20 pixels"}},
        // One line for each, in the order of the files.
        Warned{"WaterAndMusicCut",
               [](const fs::path &d) {
                   cutWater(d);
                   cutMusic(d);
               },
               {kCutWater, kCutMusic}}),
    [](const testing::TestParamInfo<Warned> &i) { return std::string(i.param.name); });

// ---- The window program -------------------------------------------------------------------
// Only where the build has it (RUXINTRO_PATH).
#ifdef RUXINTRO_PATH

// Waits up to `seconds` for `done`, looking every 50 ms.
bool waitFor(const std::function<bool()> &done, double seconds) {
    // The steady clock keeps the limit right if the system time is changed. `done` is asked before
    // the time is looked at, so it runs at least once, and it must bear being called again and
    // again.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A child process of the test, killed if it is still running when the test ends.
struct Child {
    // Stays -1 if fork fails; ended() then answers true and the destructor has nothing to kill.
    pid_t pid = -1;
    int status = -1; // the exit status, once it has ended by itself

    // Starts `argv` in `dir` with standard output and standard error in files; `env` is set
    // in the child alone.
    Child(const std::vector<std::string> &argv, const fs::path &dir,
          const std::vector<std::pair<std::string, std::string>> &env, const fs::path &out,
          const fs::path &err) {
        // The parent returns here with the child's pid. The child goes on below and must never
        // return into the test: it either becomes the program or leaves by _exit, which skips the
        // exit handlers and buffered output it shares with the parent. Status 126 means the setup
        // failed, 127 that the program could not be started.
        pid = fork();
        if (pid != 0) return;
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0) _exit(126);
        // The output files are already open, so their paths are taken from the test's own folder.
        // An empty `dir` stays there.
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        for (const auto &[name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // A copy would make two destructors signal and wait for the same process.
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // Asked to end first, so that Xvfb removes its socket and lock file.
    ~Child() {
        // Also collects a child that has ended, after which its pid may belong to another process
        // and must not be signalled.
        if (ended()) return;
        kill(pid, SIGTERM);
        if (waitFor([this] { return ended(); }, 5)) return;
        kill(pid, SIGKILL);
        // Waits without a limit, as SIGKILL cannot be caught, so that no zombie is left behind.
        waitpid(pid, nullptr, 0);
    }
    // Does not block. The first call after the end collects the child and stores its status; later
    // calls answer from `status`, since a child can be waited for only once.
    bool ended() {
        if (pid <= 0) return true;
        if (status >= 0) return true;
        int ws = 0;
        if (waitpid(pid, &ws, WNOHANG) != pid) return false;
        // A child ended by a signal gets 128, so `status` is no longer negative and cannot be
        // taken for a clean exit of 0.
        status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128;
        return true;
    }
};

// Reads the file afresh at each call, so a waiting loop sees what a child has added since.
std::string fileText(const fs::path &path) {
    const auto bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The program `name` on the PATH, or "".
std::string onPath(const char *name) {
    // `command` is built into the shell, so it has to be run through one.
    const auto r = testsupport::runProgram("/bin/sh", {"-c", std::string("command -v ") + name});
    return r.status == 0 && !r.out.empty() ? linesOf(r.out).front() : "";
}

TEST(RuxintroWarns, BeforeTheShowAndThenPlaysIt) {
    const std::string xdotool = onPath("xdotool");
    if (onPath("Xvfb").empty() || xdotool.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    const fs::path work = testsupport::scratchDir();
    const fs::path dir = dataCopy("data");
    cutWater(dir);
    cutMusic(dir);

    // Xvfb picks a free display and writes its number into the file.
    const fs::path displayFile = work / "display";
    // `exec` puts Xvfb in the shell's place, so that the pid held by Child is Xvfb's own and its
    // SIGTERM reaches it. The path after the script arrives as $0, and descriptor 3, where the
    // number goes, is opened on it.
    Child xvfb({"sh", "-c", "exec Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>\"$0\"",
                displayFile.string()},
               "", {}, work / "xvfb.out", work / "xvfb.err");
    // Waits for the newline and not just for some text, so that a half-written number is not used.
    ASSERT_TRUE(waitFor([&] { return fileText(displayFile).find('\n') != std::string::npos; }, 10))
        << fileText(work / "xvfb.err");
    std::string display = ":" + fileText(displayFile);
    // Drops the newline: "99\n" in the file gives ":99".
    display.pop_back();

    std::vector<std::pair<std::string, std::string>> env = {{"DISPLAY", display},
                                                            {"SDL_AUDIODRIVER", "dummy"}};
    // Goes into the environment of the window program alone; the test, Xvfb and xdotool run
    // without it.
    if (*RUX_WINDOW_PRELOAD) env.push_back({"LD_PRELOAD", RUX_WINDOW_PRELOAD});
    // Gets no arguments: it is started inside the data copy. Declared after `xvfb`, it is
    // destroyed first, so the display outlives the program that uses it.
    Child intro({RUXINTRO_PATH}, dir, env, work / "out.txt", work / "err.txt");

    // The warnings come first, then the window; a key ends the show.
    const std::string folder = fs::canonical(dir).string();
    const Lines want = {"ruxintro: " + withDir(kCutWater, folder),
                        "ruxintro: " + withDir(kCutMusic, folder)};
    EXPECT_TRUE(
        waitFor([&] { return linesOf(fileText(work / "err.txt")).size() >= want.size(); }, 10));
    // xdotool takes the display from the test's own environment, as runProgram is given only a
    // path and arguments.
    setenv("DISPLAY", display.c_str(), 1);
    std::string window;
    waitFor(
        [&] {
            window = testsupport::runProgram(xdotool, {"search", "--name", "^RUXINTRO$"}).out;
            // Stops early if the program has ended, as no window can come any more; the assertion
            // below then shows its standard error.
            return !window.empty() || intro.ended();
        },
        10);
    ASSERT_FALSE(window.empty()) << "no window; standard error: " << fileText(work / "err.txt");
    // xdotool prints one window id per line; the first is taken, without its newline.
    window = linesOf(window).front();
    testsupport::runProgram(xdotool, {"key", "--window", window, "space"});
    EXPECT_TRUE(waitFor([&] { return intro.ended(); }, 15)) << "still running after the key";
    unsetenv("DISPLAY");

    // Filled in by the ended() calls above; it would still be -1 if the program were running.
    EXPECT_EQ(intro.status, 0);
    // Compared whole once the program has ended, so a further line printed during the show fails
    // the test too.
    EXPECT_EQ(linesOf(fileText(work / "err.txt")), want);
    EXPECT_EQ(fileText(work / "out.txt"), "");
}

#endif // RUXINTRO_PATH

} // namespace
