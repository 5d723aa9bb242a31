// The toolkit installed into a scratch prefix and used from there, as another program uses
// it: the standalone example built through the CMake package and through pkg-config (as
// C++17) and run headless, every installed header compiled alone against the prefix as C++17
// and C++20 with gcc and clang, a C++17 program that asks the CMake package for the toolkit
// alone built and run where SDL2 is out of reach, the package refusing the window there and
// other versions, and the installed ruxintro and ruxrender reading the installed data. The
// suite installs once, then builds and compiles side by side, in one process. A build without
// the window (RUX_WINDOW_BUILT 0) installs the toolkit alone: the package refuses the window
// there, and the example and ruxintro, which need it, are not there to try.
#include <formats/file.h>
#include <formats/font.h>
#include <formats/png.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using formats::RgbImage;
using testsupport::ProcessResult;
using testsupport::report;
using testsupport::runProgram;

constexpr bool kWindow = RUX_WINDOW_BUILT != 0;
const std::vector<std::string> kWarnings = {"-Wall", "-Wextra", "-Wpedantic", "-Werror"};
const std::vector<std::string> kStandards = {"-std=c++17", "-std=c++20"};
constexpr int kPngs = 4;
// What stands for all the headers in one program among the compiles of single headers.
const std::string kAllHeaders = "all the headers together";
// What stands for view_check.cpp, formats::View's promises, among them.
const std::string kViewCheck = "tests/install/view_check.cpp";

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

// One syntax check of an installed header (or all of them, kAllHeaders, or the view's
// promises, kViewCheck) with one compiler in one standard.
struct HeaderCompile {
    std::string header;   // its path under include/ruxintro
    std::string compiler; // "gcc" or "clang"
    std::string standard; // "-std=c++17" or "-std=c++20"
    ProcessResult result;
};

// Runs `jobs` on a few threads at a time; each job's result is its own.
void RunSideBySide(std::vector<std::function<void()>> jobs) {
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::future<void>> running;
    for (unsigned w = 0; w < std::min<std::size_t>(workers, jobs.size()); ++w)
        running.push_back(std::async(std::launch::async, [&] {
            for (std::size_t i; (i = next++) < jobs.size();) jobs[i]();
        }));
    for (auto &r : running) r.get();
}

// How the CMake consumer in tests/install/consumer asks for the package.
struct Ask {
    std::string version;    // RUX_ASK_VERSION
    std::string components; // RUX_ASK_COMPONENTS
    bool sdl2 = false;      // SDL2 in reach; out of it, CMAKE_DISABLE_FIND_PACKAGE_SDL2
};

// What a configure of the consumer, asking as `ask` says, into `build` gives.
ProcessResult ConfigureConsumer(const fs::path &prefix, const fs::path &build, const Ask &ask) {
    std::string flags;
    for (const std::string &w : kWarnings) flags += w + " ";
    return runProgram(RUX_CMAKE,
                      {"-S", RUX_CONSUMER_DIR, "-B", build.string(), "-G", RUX_GENERATOR,
                       "-DCMAKE_CXX_COMPILER=" RUX_CXX, "-DCMAKE_PREFIX_PATH=" + prefix.string(),
                       "-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=" + std::string(ask.sdl2 ? "OFF" : "ON"),
                       "-DRUX_ASK_VERSION=" + ask.version, "-DRUX_ASK_COMPONENTS=" + ask.components,
                       "-DCMAKE_CXX_FLAGS=" + flags});
}

class InstalledToolkit : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = testsupport::scratchDir();
        prefix = dir / "prefix";
        cmakePngs = pcPngs = std::vector<RgbImage>(kPngs);
        install = runProgram(RUX_CMAKE, {"--install", RUX_BUILD_DIR, "--prefix", prefix.string()});
        if (install.status != 0) return;
        // Before any child starts: they all inherit it.
        setenv("PKG_CONFIG_PATH", (prefix / "lib" / "pkgconfig").c_str(), 1);

        std::vector<std::function<void()>> jobs = {BuildConsumer};
        if (kWindow) jobs.insert(jobs.end(), {BuildExampleWithCMake, BuildExampleWithPkgConfig});
        // The package's answers to other questions: each a configure of the consumer in a
        // folder of its own.
        for (const auto &[name, ask] :
             std::map<std::string, Ask>{{"window without SDL2", {"0.2", "newtools;window", false}},
                                        {"window with SDL2", {"0.2", "newtools;window", true}},
                                        {"0.1", {"0.1", "newtools", false}},
                                        {"1.0", {"1.0", "newtools", false}}}) {
            ProcessResult &r = asked[name]; // made here: the job only assigns to it
            jobs.push_back([&r, build = dir / ("asked " + name), ask = ask] {
                r = ConfigureConsumer(prefix, build, ask);
            });
        }
        for (HeaderCompile &c : HeaderCompiles())
            jobs.push_back([&c] { c.result = CompileHeader(c); });
        RunSideBySide(std::move(jobs));
        cmakePngs = ReadPngs(dir / "png");
        pcPngs = ReadPngs(dir / "pc-png");
    }
    static void TearDownTestSuite() { cmakePngs.clear(), pcPngs.clear(); }

    // Through the CMake package, as the example's own folder says.
    static void BuildExampleWithCMake() {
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
    }

    // Through pkg-config, by hand, as C++17: the headers' oldest standard.
    static void BuildExampleWithPkgConfig() {
        const ProcessResult pc =
            runProgram(RUX_PKG_CONFIG, {"--cflags", "--libs", "newtools-window"});
        const ProcessResult data = runProgram(RUX_PKG_CONFIG, {"--variable=datadir", "newtools"});
        std::vector<std::string> args = kWarnings;
        args.insert(args.end(), {"-std=c++17", "-DRUXINTRO_DATA=\"" + Trimmed(data.out) + "\"",
                                 std::string(RUX_EXAMPLE_DIR) + "/main.cpp", "-o",
                                 (dir / "pc-bounce").string()});
        for (const std::string &w : Words(pc.out)) args.push_back(w);
        pcBuild = pc.status == 0 ? runProgram(RUX_CXX, args) : pc;
        if (pcBuild.status == 0)
            pcRun =
                runProgram((dir / "pc-bounce").string(), {"--headless", (dir / "pc-png").string()});
    }

    // The consumer asks for the toolkit alone, of version 0.2, where SDL2 is out of reach.
    static void BuildConsumer() {
        const fs::path build = dir / "consumer";
        consumerConfigure = ConfigureConsumer(prefix, build, {"0.2", "newtools", false});
        if (consumerConfigure.status == 0)
            consumerBuild = runProgram(RUX_CMAKE, {"--build", build.string()});
        if (consumerBuild.status == 0) {
            fs::create_directories(build / "out");
            consumerRun = runProgram((build / "consumer").string(), {(build / "out").string()});
        }
    }

    // Every installed header alone, and all of them together, with each compiler found and in
    // both standards; the sources are written here, the compiles run later.
    static std::vector<HeaderCompile> &HeaderCompiles() {
        const fs::path include = prefix / "include" / "ruxintro";
        const fs::path sources = dir / "headers";
        fs::create_directories(sources);
        std::vector<std::string> headers;
        for (const auto &entry : fs::recursive_directory_iterator(include))
            if (entry.is_regular_file())
                headers.push_back(fs::relative(entry.path(), include).generic_string());
        std::sort(headers.begin(), headers.end());
        headerCount = static_cast<int>(headers.size());
        std::ofstream all(sources / "all.cpp");
        for (const std::string &h : headers) {
            all << "#include <" << h << ">\n";
            std::ofstream(SourceOf(h)) << "#include <" << h << ">\n";
        }
        headers.push_back(kAllHeaders);
        headers.push_back(kViewCheck);
        for (const auto &[compiler, path] : Compilers())
            if (!path.empty())
                for (const std::string &h : headers)
                    for (const std::string &standard : kStandards)
                        headerCompiles.push_back({h, compiler, standard, {}});
        return headerCompiles;
    }
    static std::map<std::string, std::string> Compilers() {
        return {{"gcc", RUX_GXX}, {"clang", RUX_CLANGXX}};
    }
    static fs::path SourceOf(const std::string &header) {
        if (header == kAllHeaders) return dir / "headers" / "all.cpp";
        if (header == kViewCheck) return RUX_VIEW_CHECK;
        std::string name = header;
        std::replace(name.begin(), name.end(), '/', '_');
        return dir / "headers" / (name + ".cpp");
    }
    static ProcessResult CompileHeader(const HeaderCompile &c) {
        std::vector<std::string> args = kWarnings;
        args.insert(args.end(),
                    {c.standard, "-fsyntax-only", "-I" + (prefix / "include" / "ruxintro").string(),
                     SourceOf(c.header).string()});
        return runProgram(Compilers()[c.compiler], args);
    }
    // The compiles of one compiler that failed, each named by header and standard.
    static std::string HeaderFailures(const std::string &compiler, int &compiled) {
        std::string failures;
        compiled = 0;
        for (const HeaderCompile &c : headerCompiles) {
            if (c.compiler != compiler) continue;
            ++compiled;
            if (c.result.status == 0) continue;
            failures += c.header + " as " + c.standard + " with " + compiler + " (" +
                        Compilers()[compiler] + "):\n" + c.result.out + c.result.err + "\n";
        }
        return failures;
    }
    static void CheckHeaders(const std::string &compiler) {
        ASSERT_EQ(install.status, 0) << report(install);
        if (Compilers()[compiler].empty())
            GTEST_SKIP() << "no " << compiler << " C++ compiler found when configuring: the "
                         << "installed headers were not compiled with it";
        int compiled = 0;
        const std::string failures = HeaderFailures(compiler, compiled);
        if (!failures.empty())
            ADD_FAILURE() << "Installed headers that do not compile:\n" << failures;
        EXPECT_GT(headerCount, 20);
        EXPECT_EQ(compiled, (headerCount + 2) * static_cast<int>(kStandards.size()));
    }

    static fs::path Data(const char *file) { return prefix / "share" / "ruxintro" / "data" / file; }

    static inline fs::path dir, prefix;
    static inline ProcessResult install, configure, cmakeBuild, cmakeRun, pcBuild, pcRun;
    static inline ProcessResult consumerConfigure, consumerBuild, consumerRun;
    static inline std::map<std::string, ProcessResult> asked; // by what was asked for
    static inline std::vector<HeaderCompile> headerCompiles;
    static inline int headerCount = 0;
    static inline std::vector<RgbImage> cmakePngs, pcPngs;
};

TEST_F(InstalledToolkit, PutsLibrariesHeadersPackagesToolsAndDataIntoThePrefix) {
    ASSERT_EQ(install.status, 0) << report(install);
    for (const char *f : {"lib/libnewtools.a",
                          "lib/librux_modex.a",
                          "lib/librux_dos.a",
                          "lib/librux_sound.a",
                          "lib/librux_host.a",
                          "lib/librux_png.a",
                          "include/ruxintro/ACTOR.H",
                          "include/ruxintro/INPUT.H",
                          "include/ruxintro/modex/modex.h",
                          "include/ruxintro/dos/dos.h",
                          "include/ruxintro/sound/amp.h",
                          "include/ruxintro/host/headless.h",
                          "include/ruxintro/formats/view.h",
                          "lib/cmake/RuxIntro/RuxIntroConfig.cmake",
                          "lib/cmake/RuxIntro/RuxIntroConfigVersion.cmake",
                          "lib/cmake/RuxIntro/RuxIntroTargets.cmake",
                          "lib/pkgconfig/newtools.pc",
                          "bin/ruxrender",
                          "bin/ruxtool",
                          "share/ruxintro/data/intro2.pal",
                          "share/ruxintro/data/ruxintro.amf",
                          "share/ruxintro/data/demo.spr",
                          "share/ruxintro/data/demo.fnt"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    // The window's files, there only when the build has the window.
    for (const char *f : {"lib/librux_host_sdl.a", "include/ruxintro/host/sdl/sdl_host.h",
                          "lib/cmake/RuxIntro/RuxIntroWindowTargets.cmake",
                          "lib/pkgconfig/newtools-window.pc", "bin/ruxintro"})
        EXPECT_EQ(fs::is_regular_file(prefix / f), kWindow) << f;
    // Written for the prefix given to the install, not the one configured.
    for (const char *pc : {"newtools.pc", "newtools-window.pc"}) {
        if (!kWindow && std::string(pc) == "newtools-window.pc") continue;
        std::ifstream in(prefix / "lib" / "pkgconfig" / pc);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.rfind("prefix=" + prefix.string() + "\n", 0), 0u) << text;
    }
}

// Each installed header alone, and all of them in one program, with only the prefix's include
// folder, as C++17 and as C++20: their includes resolve inside the installed tree or the
// system's headers, they need nothing that C++17 lacks, and they compile warning-free there.
// So does view_check.cpp, what formats::View promises in each standard.
TEST_F(InstalledToolkit, InstalledHeadersCompileAloneAsCxx17AndCxx20WithGcc) {
    CheckHeaders("gcc");
}

TEST_F(InstalledToolkit, InstalledHeadersCompileAloneAsCxx17AndCxx20WithClang) {
    CheckHeaders("clang");
}

// The toolkit's targets ask their users for C++17, not more; the window is in an export file
// of its own, which only the window component loads.
TEST_F(InstalledToolkit, CMakePackageAsksForCxx17AndKeepsTheWindowApart) {
    ASSERT_EQ(install.status, 0) << report(install);
    auto text = [](const char *file) {
        std::ifstream in(prefix / "lib" / "cmake" / "RuxIntro" / file);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    const std::string targets = text("RuxIntroTargets.cmake");
    const std::string window = text("RuxIntroWindowTargets.cmake");
    EXPECT_NE(targets.find("INTERFACE_COMPILE_FEATURES \"cxx_std_17\""), std::string::npos);
    for (const std::string &t : {targets, window})
        for (const char *newer : {"cxx_std_20", "cxx_std_23", "cxx_std_26"})
            EXPECT_EQ(t.find(newer), std::string::npos) << newer;
    EXPECT_EQ(targets.find("RuxIntro::window"), std::string::npos);
    EXPECT_EQ(targets.find("SDL2"), std::string::npos);
    if (kWindow) {
        EXPECT_NE(window.find("add_library(RuxIntro::window STATIC IMPORTED)"), std::string::npos);
    }
}

// A C++17 program that asks for RuxIntro 0.2 with COMPONENTS newtools builds, links and runs
// where SDL2 is out of reach, and the package leaves it at C++17 (its static_assert).
TEST_F(InstalledToolkit, CMakePackageGivesTheToolkitAloneWithoutSdl2) {
    ASSERT_EQ(install.status, 0) << report(install);
    ASSERT_EQ(consumerConfigure.status, 0) << report(consumerConfigure);
    ASSERT_EQ(consumerBuild.status, 0) << report(consumerBuild);
    EXPECT_EQ(consumerRun.status, 0) << report(consumerRun);
    EXPECT_EQ(consumerRun.out, "consumer: ok\n") << report(consumerRun);
}

// What a configure said, on one line: CMake folds a message at its own places.
std::string Unfolded(const ProcessResult &r) {
    std::string said = r.out + r.err;
    for (std::size_t at; (at = said.find("\n ")) != std::string::npos;) said.erase(at, 1);
    for (std::size_t at; (at = said.find("  ")) != std::string::npos;) said.erase(at, 1);
    std::replace(said.begin(), said.end(), '\n', ' ');
    return said;
}

const std::string kNoWindowHere =
    "RuxIntro's component window (RuxIntro::window, the SDL2 window host) is not in this "
    "installation, which was built without the window (RUX_WINDOW=OFF).";

// Asked for the window where SDL2 is out of reach, the package says what is missing; an
// installation without the window says so.
TEST_F(InstalledToolkit, CMakePackageRefusesTheWindowWithoutSdl2) {
    ASSERT_EQ(install.status, 0) << report(install);
    const ProcessResult &r = asked["window without SDL2"];
    EXPECT_NE(r.status, 0) << report(r);
    const std::string want =
        kWindow ? "RuxIntro's component window (RuxIntro::window, the SDL2 window host) "
                  "needs SDL2 (its CMake package), libpulse and libpipewire-0.3 (pkg-config). "
                  "Not found: SDL2."
                : kNoWindowHere;
    EXPECT_NE(Unfolded(r).find(want), std::string::npos) << report(r);
}

// Asked for the window where SDL2 is there, the package gives it (the consumer checks), when
// the installation has it.
TEST_F(InstalledToolkit, CMakePackageGivesTheWindowWithSdl2) {
    ASSERT_EQ(install.status, 0) << report(install);
    const ProcessResult &r = asked["window with SDL2"];
    if (kWindow) {
        EXPECT_EQ(r.status, 0) << report(r);
    } else {
        EXPECT_NE(r.status, 0) << report(r);
        EXPECT_NE(Unfolded(r).find(kNoWindowHere), std::string::npos) << report(r);
    }
}

// The version file takes 0.2 (the consumer above) and refuses 0.1 and 1.0.
TEST_F(InstalledToolkit, CMakePackageRefusesOtherMinorAndMajorVersions) {
    ASSERT_EQ(install.status, 0) << report(install);
    for (const char *version : {"0.1", "1.0"}) {
        const ProcessResult &r = asked[version];
        EXPECT_NE(r.status, 0) << version << "\n" << report(r);
        EXPECT_NE((r.out + r.err)
                      .find("compatible with requested version \"" + std::string(version) + "\""),
                  std::string::npos)
            << version << "\n"
            << report(r);
    }
}

TEST_F(InstalledToolkit, CMakePackageBuildsTheExample) {
    if (!kWindow) GTEST_SKIP() << "built without the window";
    ASSERT_EQ(install.status, 0) << report(install);
    EXPECT_EQ(configure.status, 0) << report(configure);
    EXPECT_EQ(cmakeBuild.status, 0) << report(cmakeBuild);
}

// Four frames: each shows the ball whole at a new place, the caption in the font's colours,
// and the rings' colours turned on from the frame before.
TEST_F(InstalledToolkit, ExampleRunsHeadlessIntoPngs) {
    if (!kWindow) GTEST_SKIP() << "built without the window";
    ASSERT_EQ(cmakeBuild.status, 0) << report(cmakeBuild);
    EXPECT_EQ(cmakeRun.status, 0) << report(cmakeRun);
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

// Built as C++17, it draws the same pictures as the CMake package's build.
TEST_F(InstalledToolkit, PkgConfigBuildsTheSameExampleAsCxx17) {
    if (!kWindow) GTEST_SKIP() << "built without the window";
    ASSERT_EQ(install.status, 0) << report(install);
    ASSERT_EQ(pcBuild.status, 0) << report(pcBuild);
    EXPECT_EQ(pcRun.status, 0) << report(pcRun);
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
    if (!kWindow) GTEST_SKIP() << "built without the window";
    ASSERT_EQ(install.status, 0) << report(install);
    const ProcessResult r =
        runProgram("/bin/sh", {RUX_INTRO_CHECK, (prefix / "bin" / "ruxintro").string(),
                               (dir / "intro").string(), Data("").string()});
    EXPECT_EQ(r.status, 0) << report(r);
}

// The installed ruxrender finds the installed data as ruxintro does: without --data, from a
// folder holding none of the intro's files it runs on the installed ones (no warning about
// a missing file); from a folder holding one of them it reads that folder.
TEST_F(InstalledToolkit, RuxrenderReadsTheInstalledDataOnlyFromAFolderWithoutIt) {
    ASSERT_EQ(install.status, 0) << report(install);
    const fs::path empty = dir / "render-empty", own = dir / "render-own";
    fs::create_directories(empty);
    fs::create_directories(own);
    std::ofstream(own / "sky.spr").close();
    const std::string ruxrender = (prefix / "bin" / "ruxrender").string();

    const ProcessResult installed = runProgram(ruxrender, {"--stop-after", "3"}, empty.string());
    EXPECT_EQ(installed.status, 0) << report(installed);
    EXPECT_EQ(installed.err.rfind("ruxrender: 3 frames, ", 0), 0u) << installed.err;

    const ProcessResult local = runProgram(ruxrender, {}, own.string());
    EXPECT_EQ(local.status, 255) << report(local);
    EXPECT_EQ(local.out, "Error Opening Sprite File for read!");
    EXPECT_NE(local.err.find("ruxrender: warning: no intro2.pal in "), std::string::npos)
        << local.err;
}

} // namespace
