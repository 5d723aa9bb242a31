// The guide as ruxintro-dev ships it: the packages of `make package` (built by the test
// debian_packages_build into RUX_PACKAGE_DIR), unpacked with dpkg-deb into a scratch folder
// as a root of their own, hold the guide's
// pages, its Markdown with every program in the text, and its examples as they are in the
// tree; the examples build from there, unchanged, with their CMakeLists.txt and with their
// Makefile through pkg-config, in C++17, with the window and without it where SDL2 cannot be
// found (tools/without-window), and each program built so writes the PNGs of the program
// tested in the tree, byte for byte. The suite unpacks and builds once, in one process.
#include <gtest/gtest.h>
#include <ruxintro_version.h>
#include <support/process.h>
#include <support/scratch.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;
using testsupport::report;
using testsupport::runProgram;

const std::string kVersion = RUXINTRO_VERSION;
const std::string kDocDir = "usr/share/doc/ruxintro-dev";
// The guide's programs, as the tree builds them.
const std::vector<std::string> kPrograms = [] {
    std::vector<std::string> names;
    std::istringstream in(RUX_GUIDE_PROGRAMS);
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}();
const std::string kHeadlessOnly = "07_frames"; // a headless program in every build
const std::string kWarnings = "-Wall -Wextra -Wpedantic -Werror";

// The example files of the tree that the package holds, under examples/.
const std::vector<std::string> &ShippedExamples() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f = {"guide/guide.h",       "guide/window.cpp",
                                      "guide/no_window.cpp", "guide/CMakeLists.txt",
                                      "guide/Makefile",      "standalone/CMakeLists.txt",
                                      "standalone/main.cpp"};
        for (const std::string &p : kPrograms) f.push_back("guide/" + p + ".cpp");
        return f;
    }();
    return files;
}

std::string Text(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Contains(const std::string &s, const std::string &piece) {
    return s.find(piece) != std::string::npos;
}

// The first file named `name` under `root`, or an empty path.
fs::path Find(const fs::path &root, const std::string &name) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == name) return it->path();
    return {};
}

// The PNGs a run wrote into `dir`, by file name.
std::map<std::string, std::string> Pngs(const fs::path &dir) {
    std::map<std::string, std::string> pngs;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec))
        pngs[e.path().filename().string()] = Text(e.path());
    return pngs;
}

// Runs `program` of a build headless into `dir`: 07_frames takes DIR, the others
// `--headless DIR`.
ProcessResult RunHeadless(const fs::path &program, const fs::path &dir) {
    fs::create_directories(dir);
    if (program.filename() == kHeadlessOnly) return runProgram(program.string(), {dir.string()});
    return runProgram(program.string(), {"--headless", dir.string()});
}

// One way of building the shipped guide: its CMakeLists.txt or its Makefile, with the
// window, or without it where SDL2, libpulse and libpipewire-0.3 are out of reach.
struct Way {
    const char *name;
    bool cmake;
    bool window;
};
const Way kWays[] = {
    {"CMakeWithTheWindow", true, true},
    {"CMakeWithoutSdl2", true, false},
    {"MakefileWithTheWindow", false, true},
    {"MakefileWithoutSdl2", false, false},
};

struct Built {
    ProcessResult configure, build;
    fs::path dir;
};

class GuideFromPackages : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = testsupport::scratchDir();
        root = dir / "root";
        for (const char *p : {"ruxintro", "ruxintro-dev"}) {
            const fs::path deb =
                fs::path(RUX_PACKAGE_DIR) / (std::string(p) + "_" + kVersion + "_amd64.deb");
            if (!fs::is_regular_file(deb)) {
                unpack.err = deb.string() + " is missing";
                return;
            }
            unpack = runProgram(RUX_DPKG_DEB, {"-x", deb.string(), root.string()});
            if (unpack.status != 0) return;
        }
        unpacked = true;
        // Where the package puts the pkg-config files and the CMake package, in whichever
        // layout it has.
        pcDir = Find(root, "newtools.pc").parent_path();
        cmakeDir = Find(root, "RuxIntroConfig.cmake").parent_path();
        if (pcDir.empty() || cmakeDir.empty()) return;

        // The programs as the tree built and tested them, run headless.
        for (const std::string &p : kPrograms) {
            reference[p] = dir / "reference" / p;
            referenceRuns[p] =
                RunHeadless(fs::path(RUX_GUIDE_BUILD_DIR) / p, dir / "reference" / p);
        }
        for (const Way &w : kWays) built[w.name] = Build(w);
    }

    // Builds the shipped examples one way, into a folder of its own, two jobs at a time.
    static Built Build(const Way &w) {
        Built b;
        b.dir = dir / w.name;
        fs::create_directories(b.dir);
        const std::string examples = (root / kDocDir / "examples/guide").string();
        // Without the window, where pkg-config finds neither SDL2, libpulse nor
        // libpipewire-0.3, and SDL2's CMake package is disabled.
        std::vector<std::string> command = {"/usr/bin/env"};
        if (!w.window) command = {"/bin/sh", RUX_WITHOUT_WINDOW, "/usr/bin/env"};
        if (w.cmake) {
            b.configure = Run(command, {RUX_CMAKE, "-S", examples, "-B", b.dir.string(), "-G",
                                        RUX_GENERATOR, "-DCMAKE_CXX_COMPILER=" RUX_CXX,
                                        "-DCMAKE_PREFIX_PATH=" + (root / "usr").string(),
                                        "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                                        "-DCMAKE_CXX_FLAGS=" + kWarnings,
                                        w.window ? "-DGUIDE_WINDOW=ON" : "-DGUIDE_WINDOW=OFF",
                                        w.window ? "-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=OFF"
                                                 : "-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON"});
            if (b.configure.status == 0)
                b.build = Run(command, {RUX_CMAKE, "--build", b.dir.string(), "--parallel", "2"});
        } else {
            // PKG_CONFIG_SYSROOT_DIR and PKG_CONFIG_PATH find the unpacked toolkit as
            // pkg-config finds it installed in /usr.
            b.configure.status = 0;
            b.build =
                Run(command, {"PKG_CONFIG_SYSROOT_DIR=" + root.string(),
                              "PKG_CONFIG_PATH=" + pcDir.string(), RUX_MAKE, "-j2", "-C",
                              b.dir.string(), "-f", examples + "/Makefile", "CXX=" RUX_CXX,
                              "CXXFLAGS=-O2 " + kWarnings, w.window ? "WINDOW=yes" : "WINDOW=no"});
        }
        return b;
    }

    // `command` (env, or env where the window cannot be found) running `args`.
    static ProcessResult Run(const std::vector<std::string> &command,
                             const std::vector<std::string> &args) {
        std::vector<std::string> all(command.begin() + 1, command.end());
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(command.front(), all);
    }

    static void ExpectBuiltAndRunning(const Way &w, const Built &b) {
        ASSERT_EQ(b.configure.status, 0) << report(b.configure);
        ASSERT_EQ(b.build.status, 0) << report(b.build);
        // Every compile in C++17: each line of the Makefile's commands that starts the
        // compiler, each command of CMake's.
        const std::string commands = w.cmake ? Text(b.dir / "compile_commands.json") : b.build.out;
        int compiles = 0, cxx17 = 0;
        std::istringstream lines(commands);
        for (std::string line; std::getline(lines, line);) {
            if (w.cmake ? !Contains(line, "\"command\":") : line.rfind(RUX_CXX " ", 0) != 0)
                continue;
            ++compiles;
            cxx17 += Contains(line, " -std=c++17 ") ? 1 : 0;
        }
        EXPECT_GE(compiles, static_cast<int>(kPrograms.size())) << commands;
        EXPECT_EQ(cxx17, compiles) << commands;

        for (const std::string &p : kPrograms) {
            SCOPED_TRACE(p);
            const fs::path program = b.dir / p;
            ASSERT_TRUE(fs::is_regular_file(program));
            // The window's builds link SDL2 into the programs that open it; the others do not.
            const ProcessResult dynamic = runProgram(RUX_READELF, {"-d", program.string()});
            ASSERT_EQ(dynamic.status, 0) << report(dynamic);
            EXPECT_EQ(Contains(dynamic.out, "[libSDL2"), w.window && p != kHeadlessOnly);

            ASSERT_EQ(referenceRuns[p].status, 0) << report(referenceRuns[p]);
            const fs::path pngs = dir / (std::string(w.name) + "-png") / p;
            const ProcessResult run = RunHeadless(program, pngs);
            EXPECT_EQ(run.status, 0) << report(run);
            EXPECT_EQ(run.out + run.err, "");
            const auto expected = Pngs(reference[p]);
            EXPECT_FALSE(expected.empty());
            EXPECT_TRUE(Pngs(pngs) == expected) << "not the PNGs of the tree's program";
        }
        // Built without the window, a program that would open it says how it runs instead.
        if (!w.window) {
            const ProcessResult r = runProgram((b.dir / kPrograms.front()).string(), {});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "built without the window: run with --headless DIR\n");
        }
    }

    static inline fs::path dir, root, pcDir, cmakeDir;
    static inline bool unpacked = false;
    static inline ProcessResult unpack;
    static inline std::map<std::string, fs::path> reference;
    static inline std::map<std::string, ProcessResult> referenceRuns;
    static inline std::map<std::string, Built> built;
};

TEST_F(GuideFromPackages, PackagesUnpackWithTheToolkitWhereTheBuildsLookForIt) {
    ASSERT_TRUE(unpacked) << report(unpack);
    EXPECT_FALSE(pcDir.empty());
    EXPECT_TRUE(fs::is_regular_file(pcDir / "newtools-window.pc"));
    EXPECT_FALSE(cmakeDir.empty());
    EXPECT_TRUE(fs::is_regular_file(root / "usr/share/ruxintro/data/demo.spr"));
}

TEST_F(GuideFromPackages, DevPackageHoldsThePagesTheMarkdownAndTheExamplesAsTheyAre) {
    ASSERT_TRUE(unpacked) << report(unpack);
    const fs::path doc = root / kDocDir;
    for (const char *page : {"index.html", "guide.html", "group__toolkit__actor.html"})
        EXPECT_TRUE(fs::is_regular_file(doc / "html" / page)) << page;
    EXPECT_TRUE(Contains(Text(doc / "html/guide.html"), "Showing page 1, blank, first"));
    const std::string docBase = Text(root / "usr/share/doc-base/ruxintro-dev.ruxintro-guide");
    EXPECT_TRUE(Contains(docBase, "\nIndex: /" + kDocDir + "/html/index.html\n")) << docBase;
    for (const std::string &f : ShippedExamples()) {
        const fs::path shipped = doc / "examples" / f;
        ASSERT_TRUE(fs::is_regular_file(shipped)) << f;
        EXPECT_EQ(Text(shipped), Text(fs::path(RUX_SOURCE_DIR) / "examples" / f)) << f;
    }
}

TEST_F(GuideFromPackages, MarkdownHoldsEveryProgramWholeAndLinksIntoThePages) {
    ASSERT_TRUE(unpacked) << report(unpack);
    const fs::path doc = root / kDocDir;
    const std::string md = Text(doc / "guide.md");
    ASSERT_FALSE(md.empty());
    EXPECT_EQ(md.rfind("# Getting started: a program of your own\n", 0), 0u);
    // Each file the guide quotes, whole, as a fenced block of its language.
    for (const std::string &f : ShippedExamples()) {
        if (fs::path(f).filename() == "Makefile" || f == "guide/CMakeLists.txt") continue;
        const std::string lang = fs::path(f).extension() == ".txt" ? "cmake" : "cpp";
        EXPECT_TRUE(Contains(md, "```" + lang + "\n" + Text(doc / "examples" / f) + "```\n")) << f;
    }
    // Nothing of doxygen's own markup left; every link leads to a page that is there.
    for (const char *markup : {"\\include", "\\verbinclude", "@ref", "@tableofcontents", "{#"})
        EXPECT_FALSE(Contains(md, markup)) << markup;
    int links = 0;
    for (std::size_t at = md.find("](html/"); at != std::string::npos;
         at = md.find("](html/", at + 1), ++links) {
        const std::size_t end = md.find_first_of(")#", at);
        const std::string page = md.substr(at + 2, end - at - 2);
        EXPECT_TRUE(fs::is_regular_file(doc / page)) << page;
    }
    EXPECT_GT(links, 10);
}

// Each way, a case of its own: it builds every program, and each writes the tree's PNGs.
TEST_F(GuideFromPackages, EachWayBuildsEveryProgramAsCxx17AndEachWritesThePngsOfTheTree) {
    ASSERT_TRUE(unpacked) << report(unpack);
    for (const Way &w : kWays) {
        SCOPED_TRACE(w.name);
        ExpectBuiltAndRunning(w, built[w.name]);
    }
}

} // namespace
