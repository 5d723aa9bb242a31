// The Debian packages as `make package` makes them (tools/make-packages, run by the test
// debian_packages_build into RUX_PACKAGE_DIR): lintian reports no tag in them, even an
// informational one, but those the package's own override file names with their reasons;
// their control fields and contents are what a user needs, every file carries the time of the
// last commit; and unpacked with dpkg-deb the programs run, ruxrender plays the packaged
// data, the man pages render with their sections, the desktop entry is valid and the
// standalone example builds against ruxintro-dev. The suite unpacks and builds once, in one
// process.
#include <formats/file.h>
#include <formats/png.h>

#include <gtest/gtest.h>
#include <ruxintro_version.h>
#include <support/process.h>
#include <support/scratch.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;
using testsupport::report;
using testsupport::runProgram;

// Part of the .deb names looked for, so a package built for another version counts as missing. The
// Version field, the output of --version and the man pages must carry it too.
const std::string kVersion = RUXINTRO_VERSION;
const std::string kRuntime = "ruxintro";
const std::string kDev = "ruxintro-dev";
// Ends in a slash because file names are appended to it as they are and it serves as a path prefix
// below. RUX_MULTIARCH has to be a string literal, as it is joined to its neighbours at compile
// time.
const std::string kLibDir = "usr/lib/" RUX_MULTIARCH "/";
const std::string kPkgConfigDir = kLibDir + "pkgconfig/";
const std::string kOverrides = "usr/share/lintian/overrides/ruxintro";
const std::string kMaintainer = "RUXINTRO developers <ruxintro@example.org>";
// The example is expected to write bounce_0.png to bounce_3.png.
constexpr int kPngs = 4;

// Splits on newlines and drops them; a final newline adds no empty line, so "a\n\nb\n" gives "a",
// "" and "b". Empty input gives an empty vector, on which the callers' at(0) throws and so fails
// the test.
std::vector<std::string> Lines(const std::string &s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::string &s, const std::string &piece) {
    return s.find(piece) != std::string::npos;
}

// The paths a package holds, from `dpkg-deb -c`, as "usr/bin/ruxtool" (folders end in "/").
std::set<std::string> Contents(const ProcessResult &listing) {
    std::set<std::string> paths;
    for (const std::string &line : Lines(listing.out)) {
        // The name follows the first " ./" of a line, after mode, owner, size and time: "... 00:00
        // ./usr/bin/ruxtool" gives "usr/bin/ruxtool", the 3 skipping the space, the dot and the
        // slash.
        auto at = line.find(" ./");
        if (at == std::string::npos) continue;
        std::string path = line.substr(at + 3);
        // A symbolic link is listed as "name -> target"; only the name is kept. The entry of the
        // root folder itself, "./", leaves an empty path and is dropped.
        if (auto arrow = path.find(" -> "); arrow != std::string::npos) path.resize(arrow);
        if (!path.empty()) paths.insert(path);
    }
    return paths;
}

// Runs the tools once and keeps their results for the tests to judge. Index 0 is ruxintro and 1 is
// ruxintro-dev, but only debs has both entries whatever happens: info, contents and times skip a
// package that is not there, which would shift the indexes. Tests that index them therefore assert
// a size of 2 first.
class DebianPackages : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = testsupport::scratchDir();
        root = dir / "root";
        for (const std::string &p : {kRuntime, kDev}) {
            const fs::path deb = fs::path(RUX_PACKAGE_DIR) / (p + "_" + kVersion + "_amd64.deb");
            // Recorded before the check that the file exists, so that BothPackagesAreMadeAndUnpack
            // can name both paths when one is missing.
            debs.push_back(deb.string());
            if (!fs::is_regular_file(deb)) continue;
            info.push_back(runProgram(RUX_DPKG_DEB, {"-I", deb.string()}));
            contents.push_back(Contents(runProgram(RUX_DPKG_DEB, {"-c", deb.string()})));
            // The package path is passed as $0, so the script needs no escaping of it. tar prints
            // mode, owner, size, date, time and name, of which awk keeps the fourth and fifth; UTC
            // makes them comparable with commitTime.
            times.push_back(
                runProgram("/bin/sh", {"-c",
                                       "TZ=UTC0 " RUX_DPKG_DEB " --fsys-tarfile \"$0\" | "
                                       "TZ=UTC0 tar -tv --full-time | awk '{ print $4 \" \" $5 }'",
                                       deb.string()}));
            // Both packages go into the same root, side by side as they would be on an installed
            // system.
            unpack = runProgram(RUX_DPKG_DEB, {"-x", deb.string(), root.string()});
        }
        // With a package missing, lintian and the example build have nothing complete to work on,
        // so the setup ends here and BothPackagesAreMadeAndUnpack reports it.
        if (info.size() != 2) return;
        // Every tag, informational ones too, and those overridden, with their reasons.
        lintian = runProgram(
            RUX_LINTIAN, {"-I", "--show-overrides", "--tag-display-limit", "0", debs[0], debs[1]});
        // The committer's date, in the very layout awk prints above, so the two can be compared as
        // text. format-local follows TZ, hence UTC here as well.
        commitTime =
            runProgram("/usr/bin/env", {"TZ=UTC0", "git", "-C", RUX_SOURCE_DIR, "log", "-1",
                                        "--date=format-local:%Y-%m-%d %H:%M:%S", "--format=%cd"});

        // The example, as its own folder says, against the unpacked -dev package.
        const fs::path build = dir / "bounce-build";
        // The prefix path makes find_package look in the unpacked usr folder. The build folder
        // lies in the scratch folder, apart from the example's sources.
        configure = runProgram(RUX_CMAKE, {"-S", RUX_EXAMPLE_DIR, "-B", build.string(), "-G",
                                           RUX_GENERATOR, "-DCMAKE_CXX_COMPILER=" RUX_CXX,
                                           "-DCMAKE_PREFIX_PATH=" + (root / "usr").string()});
        if (configure.status == 0) bounceBuild = runProgram(RUX_CMAKE, {"--build", build.string()});
        if (bounceBuild.status == 0)
            bounceRun =
                runProgram((build / "bounce").string(), {"--headless", (dir / "png").string()});
    }

    // The value of `field` in the control file of package `i` (0: ruxintro, 1: ruxintro-dev).
    static std::string Field(std::size_t i, const std::string &field) {
        // dpkg-deb -I indents each control field by one space. For "Version" the prefix " Version:
        // " is 7 + 3 = 10 characters, which substr drops. The leading space keeps "Depends" from
        // matching "Pre-Depends". Only the first line of a field is returned, so Description gives
        // its short line.
        for (const std::string &line : Lines(info[i].out))
            if (line.rfind(" " + field + ": ", 0) == 0) return line.substr(field.size() + 3);
        // An absent field and an empty one look the same; the checks that there is no Recommends
        // rely on this.
        return "";
    }

    // Static, because SetUpTestSuite is static and GoogleTest makes a new fixture object for each
    // test.
    static inline fs::path dir, root;
    static inline std::vector<std::string> debs;
    static inline std::vector<ProcessResult> info;
    static inline std::vector<std::set<std::string>> contents;
    static inline std::vector<ProcessResult> times;
    static inline ProcessResult unpack, lintian, commitTime, configure, bounceBuild, bounceRun;
};

TEST_F(DebianPackages, BothPackagesAreMadeAndUnpack) {
    ASSERT_EQ(info.size(), 2u) << "no " << debs[0] << " or " << debs[1];
    EXPECT_EQ(unpack.status, 0) << report(unpack);
}

// The override file: each tag after the comment that gives its reason.
TEST_F(DebianPackages, LintianReportsNoTagButThoseOverriddenWithTheirReasons) {
    ASSERT_EQ(unpack.status, 0) << report(unpack);
    std::ifstream in(root / kOverrides);
    ASSERT_TRUE(in) << kOverrides;
    std::set<std::string> overridden;
    // Set by a comment line and used up by the next tag, so two tags in a row under one comment
    // fail. Blank lines leave it as it is, and a comment may span several lines if each starts
    // with "# ".
    bool reason = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            reason = true;
        } else if (!line.empty()) {
            EXPECT_TRUE(reason) << "no reason for " << line;
            // The whole line is kept, package name and details included, since it is compared
            // below with what lintian prints after "O: ".
            overridden.insert(line);
            reason = false;
        }
    }
    EXPECT_FALSE(overridden.empty());

    EXPECT_EQ(lintian.status, 0) << report(lintian);
    std::set<std::string> shown;
    for (const std::string &line : Lines(lintian.out)) {
        // "X: " is a tag (E, W, I, P, X, C) or an override (O); "N: " a note.
        if (line.size() < 3 || line.compare(1, 2, ": ") != 0 || line[0] == 'N') continue;
        // Any letter but O means a tag that no override covers.
        EXPECT_EQ(line[0], 'O') << line;
        EXPECT_TRUE(overridden.count(line.substr(3))) << line;
        if (line[0] == 'O') shown.insert(line.substr(3));
    }
    // Equality also works the other way: an override that no longer matches any tag is missing
    // from shown and fails here, so stale entries have to be removed from the file.
    EXPECT_EQ(shown, overridden) << lintian.out;
}

TEST_F(DebianPackages, EveryFileCarriesTheTimeOfTheLastCommit) {
    ASSERT_EQ(times.size(), 2u);
    ASSERT_EQ(commitTime.status, 0) << report(commitTime);
    const std::string when = Lines(commitTime.out).at(0);
    for (std::size_t i : {0u, 1u}) {
        ASSERT_EQ(times[i].status, 0) << report(times[i]);
        const auto lines = Lines(times[i].out);
        // A shell pipeline returns the status of its last command, here awk, so a dpkg-deb that
        // failed earlier in it shows up as too few lines. The loop below would pass on an empty
        // list.
        EXPECT_GT(lines.size(), 10u) << debs[i];
        // Folders count too, as tar lists them along with the files.
        for (const std::string &line : lines) EXPECT_EQ(line, when) << debs[i];
    }
}

TEST_F(DebianPackages, ControlFieldsNameTheMaintainerTheSectionsAndTheDependencies) {
    ASSERT_EQ(info.size(), 2u);
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(Field(i, "Version"), kVersion);
        EXPECT_EQ(Field(i, "Maintainer"), kMaintainer);
        EXPECT_EQ(Field(i, "Architecture"), "amd64");
        // A short line and a paragraph.
        EXPECT_FALSE(Field(i, "Description").empty()) << info[i].out;
        EXPECT_TRUE(Contains(info[i].out, "\n  ")) << info[i].out;
    }
    EXPECT_EQ(Field(0, "Package"), kRuntime);
    EXPECT_EQ(Field(0, "Section"), "games");
    // Only ruxrender --video needs ffmpeg, and the description says so.
    EXPECT_EQ(Field(0, "Recommends"), "");
    EXPECT_EQ(Field(0, "Suggests"), "ffmpeg");
    // These phrases are searched for in the text as wrapped in the control file, so a line break
    // inside one of them fails the test.
    EXPECT_TRUE(Contains(info[0].out, "ruxrender --video")) << info[0].out;
    EXPECT_TRUE(Contains(info[0].out, "needs ffmpeg")) << info[0].out;
    // What dpkg-shlibdeps found the programs link.
    const std::string depends = Field(0, "Depends");
    // Matched as substrings, so version bounds and suffixed names pass: "libpng16-16" is also
    // found in "libpng16-16t64".
    for (const char *lib : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libopenmpt0", "libpng16-16",
                            "libpulse0", "zlib1g"})
        EXPECT_TRUE(Contains(depends, lib)) << lib << " in " << depends;

    EXPECT_EQ(Field(1, "Package"), kDev);
    EXPECT_EQ(Field(1, "Section"), "libdevel");
    // What the toolkit and the window need to build a program: the -dev packages of the
    // libraries they link (libpng-dev brings zlib's), and ruxintro, whose data the CMake
    // package names.
    std::set<std::string> devDepends;
    std::istringstream list(Field(1, "Depends"));
    // std::ws eats the space after each comma, so "a, b" gives "a" and "b" and not " b".
    for (std::string d; std::getline(list >> std::ws, d, ',');) devDepends.insert(d);
    // The set is compared as a whole: order does not matter, but an extra dependency fails as a
    // missing one does. ruxintro is pinned to the same version exactly.
    EXPECT_EQ(devDepends, (std::set<std::string>{"ruxintro (= " + kVersion + ")", "libopenmpt-dev",
                                                 "libpng-dev", "libsdl2-dev", "libpulse-dev",
                                                 "libpipewire-0.3-dev"}))
        << Field(1, "Depends");
    EXPECT_EQ(Field(1, "Recommends"), "");
}

TEST_F(DebianPackages, EachPackageHoldsItsOwnFilesAndNothingOutsideUsr) {
    ASSERT_EQ(contents.size(), 2u);
    // Written as Contents() returns them, without a leading slash. The lists here ask for presence
    // only; a further file in a package does not fail them.
    std::vector<std::string> runtime = {"usr/games/ruxintro",
                                        "usr/bin/ruxrender",
                                        "usr/bin/ruxtool",
                                        "usr/share/ruxintro/data/intro2.pal",
                                        "usr/share/ruxintro/data/ruxintro.amf",
                                        "usr/share/ruxintro/data/sky.spr",
                                        "usr/share/ruxintro/data/demo.fnt",
                                        "usr/share/man/man1/ruxintro.1.gz",
                                        "usr/share/man/man1/ruxrender.1.gz",
                                        "usr/share/man/man1/ruxtool.1.gz",
                                        "usr/share/applications/ruxintro.desktop",
                                        "usr/share/doc/ruxintro/copyright",
                                        "usr/share/doc/ruxintro/changelog.gz",
                                        "usr/share/doc/ruxintro/modding.md",
                                        "usr/share/doc/ruxintro/THIRD-PARTY.md",
                                        kOverrides};
    // For 16 the path is usr/share/icons/hicolor/16x16/apps/ruxintro.png. The test of the icons'
    // real dimensions repeats these sizes, so change both together.
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256})
        runtime.push_back("usr/share/icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) +
                          "/apps/ruxintro.png");
    for (const std::string &f : runtime) EXPECT_TRUE(contents[0].count(f)) << f;
    // The libraries, the CMake package and the pkg-config files in the multiarch folder.
    for (const std::string &f :
         {kLibDir + "libnewtools.a", kLibDir + "librux_host_sdl.a",
          std::string("usr/include/ruxintro/ACTOR.H"),
          std::string("usr/include/ruxintro/host/host.h"),
          kLibDir + "cmake/RuxIntro/RuxIntroConfig.cmake",
          kLibDir + "cmake/RuxIntro/RuxIntroWindowTargets.cmake", kPkgConfigDir + "newtools.pc",
          kPkgConfigDir + "newtools-window.pc", std::string("usr/share/doc/ruxintro-dev/copyright"),
          std::string("usr/share/doc/ruxintro-dev/changelog.gz"),
          std::string("usr/share/doc/ruxintro-dev/THIRD-PARTY.md")})
        EXPECT_TRUE(contents[1].count(f)) << f;
    // The entry of the folder usr/lib/ itself is let through, being the parent of the multiarch
    // folder.
    for (const std::string &f : contents[1])
        if (f.rfind("usr/lib/", 0) == 0 && f != "usr/lib/") {
            EXPECT_EQ(f.rfind(kLibDir, 0), 0u) << f << " outside " << kLibDir;
        }
    // No file in both, nothing outside /usr, the programs nowhere else.
    for (const std::string &f : contents[0])
        if (f.back() != '/') {
            // Only files must be distinct; folders such as usr/share/doc/ belong to both packages.
            EXPECT_FALSE(contents[1].count(f)) << f << " in both";
        }
    for (const auto &c : contents)
        for (const std::string &f : c) {
            // rfind from position 0 can match only at the start, which makes it a prefix test.
            EXPECT_EQ(f.rfind("usr/", 0), 0u) << f;
            EXPECT_NE(f, "usr/bin/ruxintro");
        }
}

TEST_F(DebianPackages, IconsPkgConfigFilesAndCopyrightFilesAreAsInstalledOnDebian) {
    ASSERT_EQ(unpack.status, 0) << report(unpack);
    // The pkg-config files name /usr, not CPack's staging folder.
    for (const char *pc : {"newtools.pc", "newtools-window.pc"}) {
        std::ifstream in(root / kPkgConfigDir / pc);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // The newline belongs to the check: "prefix=/usr/local" would fail. A file that cannot be
        // read gives an empty text and fails too.
        EXPECT_EQ(text.rfind("prefix=/usr\n", 0), 0u) << pc << "\n" << text;
    }
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        const auto file = formats::readFile(
            (root / "usr/share/icons/hicolor" / size / "apps/ruxintro.png").string());
        ASSERT_TRUE(file) << size;
        // The header is enough for the dimensions; the pixels are not decoded.
        const auto header = formats::readPngHeader(*file);
        ASSERT_TRUE(header) << size;
        EXPECT_EQ(header.value().width, n);
        EXPECT_EQ(header.value().height, n);
    }
    for (const std::string &p : {kRuntime, kDev}) {
        std::ifstream in(root / "usr/share/doc" / p / "copyright");
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                             "copyright-format/1.0/\n",
                             0),
                  0u)
            << p;
        EXPECT_TRUE(Contains(text, "\nLicense: Zlib\n")) << p;
    }
}

TEST_F(DebianPackages, UnpackedProgramsTellTheirVersionAndRenderThePackagedData) {
    ASSERT_EQ(unpack.status, 0) << report(unpack);
    for (const char *program : {"usr/games/ruxintro", "usr/bin/ruxrender", "usr/bin/ruxtool"}) {
        const ProcessResult r = runProgram((root / program).string(), {"--version"});
        EXPECT_EQ(r.status, 0) << program;
        // The whole output is compared: the program's file name, a space, the version and a
        // newline, with nothing before or after.
        EXPECT_EQ(r.out, fs::path(program).filename().string() + " " + kVersion + "\n");
    }
    const fs::path data = root / "usr/share/ruxintro/data";
    const ProcessResult r = runProgram((root / "usr/bin/ruxrender").string(),
                                       {"--data", data.string(), "--stop-after", "100"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err.rfind("ruxrender: 100 frames,", 0), 0u) << r.err;
    // Started from a folder without the intro's files, it finds the ones installed beside it.
    fs::create_directories(dir / "empty");
    const ProcessResult beside = runProgram((root / "usr/bin/ruxrender").string(),
                                            {"--stop-after", "100"}, (dir / "empty").string());
    EXPECT_EQ(beside.status, 0) << report(beside);
    // The part from " made in" on may differ between runs, so it is taken from the second run
    // itself and only the text before it has to agree. With "H made in 1" and "H made in 2" the
    // expected text is "H made in 2".
    EXPECT_EQ(beside.err, r.err.substr(0, r.err.find(" made in")) +
                              beside.err.substr(beside.err.find(" made in")));
    const ProcessResult check =
        runProgram((root / "usr/bin/ruxtool").string(), {"check", data.string()});
    EXPECT_EQ(check.status, 0) << report(check);
}

TEST_F(DebianPackages, ManPagesRenderWithTheirSections) {
    ASSERT_EQ(unpack.status, 0) << report(unpack);
    const struct {
        const char *program;
        std::vector<std::string> sections;
    } pages[] = {
        {"ruxintro", {"KEYS", "FILES", "ENVIRONMENT"}},
        {"ruxrender", {"FILES", "EXIT STATUS", "EXAMPLES"}},
        {"ruxtool", {"COMMANDS", "EXIT STATUS", "EXAMPLES"}},
    };
    for (const auto &page : pages) {
        const fs::path file = root / "usr/share/man/man1" / (std::string(page.program) + ".1.gz");
        // A fixed width and locale keep line breaks and headings the same on every machine, and -l
        // reads the unpacked file instead of searching for an installed page. --warnings sends
        // formatting complaints to stderr, which must stay empty.
        const ProcessResult r = runProgram(
            "/usr/bin/env", {"MANWIDTH=80", "LC_ALL=C.UTF-8", RUX_MAN, "--warnings", "-l", file});
        EXPECT_EQ(r.status, 0) << page.program << "\n" << report(r);
        EXPECT_EQ(r.err, "") << page.program;
        std::vector<std::string> sections = {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                                             "SEE ALSO"};
        // The sections common to all three pages, then those of this page. Each must fill a line
        // of its own, unindented.
        sections.insert(sections.end(), page.sections.begin(), page.sections.end());
        for (const std::string &s : sections)
            EXPECT_TRUE(Contains(r.out, "\n" + s + "\n")) << s << " in " << page.program << "\n"
                                                          << r.out;
        // The NAME line: the program and what it is, from the first sentence of its help.
        const auto name = r.out.find("\nNAME\n");
        ASSERT_NE(name, std::string::npos);
        // The 6 skips "\nNAME\n" (1 + 4 + 1), so at(0) is the line right below the heading, which
        // man indents by seven spaces.
        const std::string line = Lines(r.out.substr(name + 6)).at(0);
        EXPECT_EQ(line.rfind("       " + std::string(page.program) + " ", 0), 0u) << line;
        EXPECT_TRUE(Contains(line, " - ")) << line;
        EXPECT_TRUE(Contains(r.out, kVersion)) << r.out;
        // --video, the one use of ffmpeg, which the package only suggests.
        if (std::string(page.program) == "ruxrender") {
            EXPECT_TRUE(Contains(r.out, "suggests")) << r.out;
        }
    }
}

TEST_F(DebianPackages, DesktopEntryIsValid) {
    ASSERT_EQ(unpack.status, 0) << report(unpack);
    const fs::path entry = root / "usr/share/applications/ruxintro.desktop";
    const ProcessResult r = runProgram(RUX_DESKTOP_FILE_VALIDATE, {entry.string()});
    EXPECT_EQ(r.status, 0) << report(r);
    // Silence is asked for besides status 0, so that a mere hint or warning fails as well.
    EXPECT_EQ(r.out + r.err, "");
    std::ifstream in(entry);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The newlines pin whole lines, so Exec may have neither a path nor arguments. Categories is
    // left open at its end, as others may follow Game.
    for (const char *line :
         {"\nExec=ruxintro\n", "\nIcon=ruxintro\n", "\nTerminal=false\n", "\nCategories=Game;"})
        EXPECT_TRUE(Contains(text, line)) << line;
}

TEST_F(DebianPackages, ExampleBuildsAgainstTheDevPackageAndRuns) {
    ASSERT_EQ(unpack.status, 0) << report(unpack);
    // Checked in the order the setup ran them, since each step is started only after the one
    // before succeeded; the first failure is reported with its own output.
    ASSERT_EQ(configure.status, 0) << report(configure);
    ASSERT_EQ(bounceBuild.status, 0) << report(bounceBuild);
    EXPECT_EQ(bounceRun.status, 0) << report(bounceRun);
    for (int n = 0; n < kPngs; ++n) {
        const auto file =
            formats::readFile((dir / "png" / ("bounce_" + std::to_string(n) + ".png")).string());
        ASSERT_TRUE(file) << n;
        // Decodes the whole image, unlike the icon test, so a truncated picture is not accepted on
        // its header alone.
        const auto png = formats::readPng(*file);
        ASSERT_TRUE(png) << n;
        EXPECT_EQ(png.value().width, 320);
        EXPECT_EQ(png.value().height, 200);
    }
}

} // namespace
