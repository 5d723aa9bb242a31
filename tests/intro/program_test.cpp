// ruxintro's command line: --help tells what the program is, where it reads its files, its
// keys and its environment, --version its version, and any other argument is ignored; and
// without a display it says why, naming a display the environment gives that does not answer.
#include <ruxintro_version.h>
#include <support/process.h>
#include <support/scratch.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(RuxintroHelp, TellsTheFilesTheKeysAndTheEnvironmentAndExitsZero) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"extra", "--help"}}) {
        const auto r = testsupport::runProgram(RUXINTRO_PATH, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char *word :
             {"current folder", "intro2.pal", "sky.spr", "iwater.spr", "prod.spr", "gameby.spr",
              "artby.spr", "musicby.spr", "harto.spr", "vorlan.spr", "ruxintro.amf",
              "ruxtool check", "Any key ends the show", "Alt+Enter", "ULTRASND=",
              "RUXINTRO_MIXRATE=", "RUXINTRO_VSYNC=", "RUXINTRO_RENDERER=", "SDL_AUDIODRIVER="})
            EXPECT_NE(r.out.find(word), std::string::npos) << word << " in\n" << r.out;
    }
}

// The paragraph on the files is made from the show's table, worded and wrapped as it always
// was.
TEST(RuxintroHelp, TheFilesParagraphKeepsItsWordsAndLines) {
    const auto r = testsupport::runProgram(RUXINTRO_PATH, {"--help"});
    const std::string paragraph =
        "\nFiles:\n"
        "Read from the current folder: intro2.pal (the palette), sky.spr, iwater.spr,\n"
        "prod.spr, gameby.spr, artby.spr, musicby.spr, harto.spr and vorlan.spr (the\n"
        "pictures) and ruxintro.amf (the music); an installed ruxintro started from a\n"
        "folder with none of them reads the ones installed beside it, in\n"
        "share/ruxintro/data of its prefix. \"ruxtool check FOLDER\" tells what is wrong\n"
        "with them.\n"
        "\nEnvironment:\n";
    EXPECT_NE(r.out.find(paragraph), std::string::npos) << r.out;
}

TEST(RuxintroHelp, VersionPrintsTheNameAndTheProjectsVersionAndExitsZero) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, std::vector<std::string>{"extra", "--version"}}) {
        const auto r = testsupport::runProgram(RUXINTRO_PATH, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "ruxintro " RUXINTRO_VERSION "\n");
    }
}

TEST(RuxintroHelp, AnyOtherArgumentIsIgnored) {
    // With SDL's invisible video driver the program stops at once, the same way each time.
    auto run = [](std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", RUXINTRO_PATH});
        return testsupport::runProgram("/usr/bin/env", args, RUX_DATA_DIR);
    };
    const auto plain = run({});
    EXPECT_EQ(plain.status, 1) << plain.err;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--bogus"},
          std::vector<std::string>{"-h", "x", "--help=1", "-V", "--version=1"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, plain.status);
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(r.err, plain.err);
    }
}

// An X display number no server holds: neither its socket nor its lock file is there.
std::string SilentDisplay() {
    for (int n = 99;; n++) {
        const std::string s = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + s) &&
            !std::filesystem::exists("/tmp/.X" + s + "-lock"))
            return ":" + s;
    }
}

TEST(RuxintroNoDisplay, NamesTheDisplaysThatDoNotAnswer) {
    const std::string x = "DISPLAY=" + SilentDisplay();
    const std::string wayland = "WAYLAND_DISPLAY=ruxintro-nowhere-0";
    const std::string invisible = "SDL found only its invisible 'offscreen' video driver";
    const struct {
        std::vector<std::string> env;
        std::string says;
    } cases[] = {
        {{x}, x + " does not answer; " + invisible},
        {{wayland}, wayland + " does not answer; " + invisible},
        {{x, wayland}, "neither " + x + " nor " + wayland + " answers; " + invisible},
        {{}, invisible},
        // A driver picked by name leaves the displays out of it.
        {{x, "SDL_VIDEODRIVER=offscreen"}, invisible},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"-u",
                                         "DISPLAY",
                                         "-u",
                                         "WAYLAND_DISPLAY",
                                         "-u",
                                         "SDL_VIDEODRIVER",
                                         "SDL_AUDIODRIVER=dummy"};
        args.insert(args.end(), c.env.begin(), c.env.end());
        args.push_back(RUXINTRO_PATH);
        const auto r = testsupport::runProgram("/usr/bin/env", args, RUX_DATA_DIR);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "ruxintro: no display: " + c.says + "\n");
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
