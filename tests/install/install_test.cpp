// The toolkit installed into a scratch prefix and used from there, as another program uses
// it: the standalone example built through the CMake package and through pkg-config and run
// headless, every installed header compiled alone against the prefix, and the installed
// ruxintro and ruxrender reading the installed data. The suite installs and builds once, in one
// process.
#include <formats/file.h>
#include <formats/font.h>
#include <formats/png.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using formats::RgbImage;
using testsupport::ProcessResult;
using testsupport::runProgram;

const std::vector<std::string> kWarnings = {"-Wall", "-Wextra", "-Wpedantic", "-Werror"};
constexpr int kPngs = 4;

std::string Report(const ProcessResult &r) {
    return "status " + std::to_string(r.status) + "\n" + r.out + r.err;
}

// The words of a command's output, as a shell would split them.
std::vector<std::string> Words(const std::string &s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// `s` without the white space around it.
std::string Trimmed(const std::string &s) {
    const auto first = s.find_first_not_of(" \t\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\n") + 1 - first);
}

// The PNGs a headless run of the example wrote into `dir`, decoded; a missing one stays empty.
std::vector<RgbImage> ReadPngs(const fs::path &dir) {
    std::vector<RgbImage> pngs(kPngs);
    for (int n = 0; n < kPngs; ++n) {
        const auto file =
            formats::readFile((dir / ("bounce_" + std::to_string(n) + ".png")).string());
        if (!file) continue;
        if (auto png = formats::readPng(*file)) pngs[static_cast<std::size_t>(n)] = png.value();
    }
    return pngs;
}

// A six-bit level as the PNGs show it.
std::uint32_t Shown(formats::Rgb c) {
    auto e = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    return e(c.r) << 16 | e(c.g) << 8 | e(c.b);
}

// True when frame `f` of `sprite` is drawn whole at (x0, y0): its pixels other than 0 show
// one colour for each of its indices and a different one for each index.
bool SpriteAt(const RgbImage &png, const formats::Sprite &sprite, int f, int x0, int y0) {
    std::map<std::uint8_t, std::uint32_t> colourOf;
    std::map<std::uint32_t, std::uint8_t> indexOf;
    for (int y = 0; y < sprite.sizeY; ++y)
        for (int x = 0; x < sprite.sizeX; ++x) {
            const std::uint8_t index = sprite.at(x, y, f);
            if (index == 0) continue;
            const std::uint32_t colour = png.at(x0 + x, y0 + y);
            if (colourOf.emplace(index, colour).first->second != colour) return false;
            if (indexOf.emplace(colour, index).first->second != index) return false;
        }
    return colourOf.size() > 1;
}

// Every place where some frame of `sprite` is drawn whole.
std::vector<std::pair<int, int>> FindSprite(const RgbImage &png, const formats::Sprite &sprite) {
    std::vector<std::pair<int, int>> found;
    const int frames = static_cast<int>(sprite.frames());
    for (int y = 0; y + sprite.sizeY <= png.height; ++y)
        for (int x = 0; x + sprite.sizeX <= png.width; ++x)
            for (int f = 0; f < frames; ++f)
                if (SpriteAt(png, sprite, f, x, y)) {
                    found.emplace_back(x, y);
                    break;
                }
    return found;
}

class InstalledToolkit : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = testsupport::scratchDir();
        prefix = dir / "prefix";
        cmakePngs = pcPngs = std::vector<RgbImage>(kPngs);
        install = runProgram(RUX_CMAKE, {"--install", RUX_BUILD_DIR, "--prefix", prefix.string()});
        if (install.status != 0) return;

        // Through the CMake package, as the example's own folder says.
        const fs::path build = dir / "cmake-build";
        std::string flags;
        for (const std::string &w : kWarnings) flags += w + " ";
        configure = runProgram(RUX_CMAKE, {"-S", RUX_EXAMPLE_DIR, "-B", build.string(), "-G",
                                           RUX_GENERATOR, "-DCMAKE_CXX_COMPILER=" RUX_CXX,
                                           "-DCMAKE_PREFIX_PATH=" + prefix.string(),
                                           "-DCMAKE_CXX_FLAGS=" + flags});
        if (configure.status == 0) cmakeBuild = runProgram(RUX_CMAKE, {"--build", build.string()});
        if (cmakeBuild.status == 0)
            cmakeRun =
                runProgram((build / "bounce").string(), {"--headless", (dir / "png").string()});
        cmakePngs = ReadPngs(dir / "png");

        // Through pkg-config, by hand.
        setenv("PKG_CONFIG_PATH", (prefix / "lib" / "pkgconfig").c_str(), 1);
        const ProcessResult pc =
            runProgram(RUX_PKG_CONFIG, {"--cflags", "--libs", "newtools-window"});
        const ProcessResult data = runProgram(RUX_PKG_CONFIG, {"--variable=datadir", "newtools"});
        std::vector<std::string> args = kWarnings;
        args.insert(args.end(), {"-std=c++20", "-DRUXINTRO_DATA=\"" + Trimmed(data.out) + "\"",
                                 std::string(RUX_EXAMPLE_DIR) + "/main.cpp", "-o",
                                 (dir / "pc-bounce").string()});
        for (const std::string &w : Words(pc.out)) args.push_back(w);
        pcBuild = pc.status == 0 ? runProgram(RUX_CXX, args) : pc;
        if (pcBuild.status == 0)
            pcRun =
                runProgram((dir / "pc-bounce").string(), {"--headless", (dir / "pc-png").string()});
        pcPngs = ReadPngs(dir / "pc-png");
    }
    static void TearDownTestSuite() { cmakePngs.clear(), pcPngs.clear(); }

    static fs::path Data(const char *file) { return prefix / "share" / "ruxintro" / "data" / file; }

    static inline fs::path dir, prefix;
    static inline ProcessResult install, configure, cmakeBuild, cmakeRun, pcBuild, pcRun;
    static inline std::vector<RgbImage> cmakePngs, pcPngs;
};

TEST_F(InstalledToolkit, PutsLibrariesHeadersPackagesToolsAndDataIntoThePrefix) {
    ASSERT_EQ(install.status, 0) << Report(install);
    for (const char *f : {"lib/libnewtools.a",
                          "lib/librux_modex.a",
                          "lib/librux_dos.a",
                          "lib/librux_sound.a",
                          "lib/librux_host.a",
                          "lib/librux_host_sdl.a",
                          "lib/librux_png.a",
                          "include/ruxintro/ACTOR.H",
                          "include/ruxintro/INPUT.H",
                          "include/ruxintro/modex/modex.h",
                          "include/ruxintro/dos/dos.h",
                          "include/ruxintro/sound/amp.h",
                          "include/ruxintro/host/headless.h",
                          "include/ruxintro/host/sdl/sdl_host.h",
                          "lib/cmake/RuxIntro/RuxIntroConfig.cmake",
                          "lib/pkgconfig/newtools.pc",
                          "lib/pkgconfig/newtools-window.pc",
                          "bin/ruxintro",
                          "bin/ruxrender",
                          "bin/ruxtool",
                          "share/ruxintro/data/intro2.pal",
                          "share/ruxintro/data/ruxintro.amf",
                          "share/ruxintro/data/demo.spr",
                          "share/ruxintro/data/demo.fnt"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    // Written for the prefix given to the install, not the one configured.
    for (const char *pc : {"newtools.pc", "newtools-window.pc"}) {
        std::ifstream in(prefix / "lib" / "pkgconfig" / pc);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.rfind("prefix=" + prefix.string() + "\n", 0), 0u) << text;
    }
}

// All of them in one program, with only the prefix's include folder: their includes resolve
// inside the installed tree or the system's headers, and they compile warning-free there.
TEST_F(InstalledToolkit, InstalledHeadersCompileAgainstThePrefixAlone) {
    ASSERT_EQ(install.status, 0) << Report(install);
    const fs::path include = prefix / "include" / "ruxintro";
    const fs::path source = dir / "headers.cpp";
    std::ofstream out(source);
    int headers = 0;
    for (const auto &entry : fs::recursive_directory_iterator(include))
        if (entry.is_regular_file()) {
            out << "#include <" << fs::relative(entry.path(), include).string() << ">\n";
            ++headers;
        }
    out.close();
    std::vector<std::string> args = kWarnings;
    args.insert(args.end(),
                {"-std=c++20", "-fsyntax-only", "-I" + include.string(), source.string()});
    const ProcessResult r = runProgram(RUX_CXX, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(headers, 20);
}

TEST_F(InstalledToolkit, CMakePackageBuildsTheExample) {
    ASSERT_EQ(install.status, 0) << Report(install);
    EXPECT_EQ(configure.status, 0) << Report(configure);
    EXPECT_EQ(cmakeBuild.status, 0) << Report(cmakeBuild);
}

// Four frames: each shows the ball whole at a new place, the caption in the font's colours,
// and the rings' colours turned on from the frame before.
TEST_F(InstalledToolkit, ExampleRunsHeadlessIntoPngs) {
    ASSERT_EQ(cmakeBuild.status, 0) << Report(cmakeBuild);
    EXPECT_EQ(cmakeRun.status, 0) << Report(cmakeRun);
    EXPECT_EQ(cmakeRun.out + cmakeRun.err, "");
    const auto spriteFile = formats::readFile(Data("demo.spr").string());
    const auto fontFile = formats::readFile(Data("demo.fnt").string());
    ASSERT_TRUE(spriteFile && fontFile);
    const auto ball = formats::readSprite(*spriteFile, 4);
    const auto font = formats::readFont(*fontFile);
    ASSERT_TRUE(ball && font);
    std::set<std::uint32_t> fontColours;
    for (const formats::Rgb &c : font.value().colours) fontColours.insert(Shown(c));

    std::set<std::pair<int, int>> places;
    for (int n = 0; n < kPngs; ++n) {
        const RgbImage &png = cmakePngs[static_cast<std::size_t>(n)];
        ASSERT_EQ(png.width, 320) << "bounce_" << n << ".png";
        ASSERT_EQ(png.height, 200) << "bounce_" << n << ".png";
        const auto found = FindSprite(png, ball.value());
        ASSERT_EQ(found.size(), 1u) << "the ball in bounce_" << n << ".png";
        places.insert(found[0]);
        // The caption's letters are drawn in all six of the font's colours.
        std::map<std::uint32_t, int> inFontColours;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                if (fontColours.count(png.at(x, y))) ++inFontColours[png.at(x, y)];
        for (std::uint32_t c : fontColours)
            EXPECT_GT(inFontColours[c], 10) << std::hex << "colour " << c << " in bounce_" << n;
        if (n == 0) continue;
        // The ball covers fewer than 2 x 576 of the pixels that change.
        const RgbImage &before = cmakePngs[static_cast<std::size_t>(n - 1)];
        int changed = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x) changed += png.at(x, y) != before.at(x, y) ? 1 : 0;
        EXPECT_GT(changed, 20000) << "bounce_" << n << ".png against the one before";
    }
    EXPECT_EQ(places.size(), static_cast<std::size_t>(kPngs));
}

TEST_F(InstalledToolkit, PkgConfigBuildsTheSameExample) {
    ASSERT_EQ(install.status, 0) << Report(install);
    ASSERT_EQ(pcBuild.status, 0) << Report(pcBuild);
    EXPECT_EQ(pcRun.status, 0) << Report(pcRun);
    for (int n = 0; n < kPngs; ++n) {
        const auto i = static_cast<std::size_t>(n);
        EXPECT_EQ(pcPngs[i].width, 320) << "bounce_" << n << ".png";
        EXPECT_EQ(pcPngs[i].rgb, cmakePngs[i].rgb) << "bounce_" << n << ".png";
    }
}

// Under a display of its own, with no sound output: from a folder without the intro's files
// the installed ruxintro gets as far as the sound start-up on the installed data; from a
// folder holding one of them it reads that folder, as the original did.
TEST_F(InstalledToolkit, IntroReadsTheInstalledDataOnlyFromAFolderWithoutIt) {
    ASSERT_EQ(install.status, 0) << Report(install);
    const ProcessResult r =
        runProgram("/bin/sh", {RUX_INTRO_CHECK, (prefix / "bin" / "ruxintro").string(),
                               (dir / "intro").string(), Data("").string()});
    EXPECT_EQ(r.status, 0) << Report(r);
}

// The installed ruxrender finds the installed data as ruxintro does: without --data, from a
// folder holding none of the intro's files it runs on the installed ones (no warning about
// a missing file); from a folder holding one of them it reads that folder.
TEST_F(InstalledToolkit, RuxrenderReadsTheInstalledDataOnlyFromAFolderWithoutIt) {
    ASSERT_EQ(install.status, 0) << Report(install);
    const fs::path empty = dir / "render-empty", own = dir / "render-own";
    fs::create_directories(empty);
    fs::create_directories(own);
    std::ofstream(own / "sky.spr").close();
    const std::string ruxrender = (prefix / "bin" / "ruxrender").string();

    const ProcessResult installed = runProgram(ruxrender, {"--stop-after", "3"}, empty.string());
    EXPECT_EQ(installed.status, 0) << Report(installed);
    EXPECT_EQ(installed.err.rfind("ruxrender: 3 frames, ", 0), 0u) << installed.err;

    const ProcessResult local = runProgram(ruxrender, {}, own.string());
    EXPECT_EQ(local.status, 255) << Report(local);
    EXPECT_EQ(local.out, "Error Opening Sprite File for read!");
    EXPECT_NE(local.err.find("ruxrender: warning: no intro2.pal in "), std::string::npos)
        << local.err;
}

} // namespace
