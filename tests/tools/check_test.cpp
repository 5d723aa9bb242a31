// ruxtool check: our generated data folder is all OK; a table of folders with one fault each
// gets the line that names it (the offset where it shows) while every other file stays OK;
// credits that the show leaves on screen, found by running it; the warnings of a folder the
// show lives with; and the music's order of play, followed through jumps and breaks to
// pattern 12.
#include <amfwrite.h>
#include <formats/file.h>
#include <formats/palette.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> kFiles = {"intro2.pal",  "sky.spr",     "iwater.spr", "prod.spr",
                                         "gameby.spr",  "harto.spr",   "artby.spr",  "vorlan.spr",
                                         "musicby.spr", "ruxintro.amf"};

// The check's runs of the show keep their files in TMPDIR: the test's scratch folder.
testsupport::ProcessResult check(const fs::path &dir) {
    setenv("TMPDIR", testsupport::scratchDir().c_str(), 1);
    return testsupport::runProgram(RUXTOOL_PATH, {"check", dir.string()});
}

// The check's own scratch folders left in the test's scratch folder.
int scratchLeft() {
    int left = 0;
    for (const auto &e : fs::directory_iterator(testsupport::scratchDir()))
        left += e.path().filename().string().rfind("ruxtool-check.", 0) == 0;
    return left;
}

// The music's line for our score: its time to pattern 12, 12 patterns of 64 rows at 0.12 s.
const std::string kOurMusic = "OK: the music reaches pattern 12, which ends the show, after 1 min "
                              "32 s";

// The expected output: every file OK (the music with its time) but `file`, which gets `fault`.
std::string verdicts(const std::string &file = "", const std::string &fault = "") {
    std::string out;
    for (const std::string &f : kFiles)
        out += f + ": " +
               (f == file             ? fault
                : f == "ruxintro.amf" ? kOurMusic
                                      : std::string("OK")) +
               "\n";
    return out;
}

fs::path dataCopy() {
    const fs::path dir = testsupport::scratchDir() / "data";
    fs::create_directories(dir);
    for (const std::string &f : kFiles) fs::copy_file(fs::path(RUX_DATA_DIR) / f, dir / f);
    return dir;
}

formats::Sprite sprite(const fs::path &path) {
    return formats::readSprite(*formats::readFile(path.string())).value();
}

void rewrite(const fs::path &path, const std::function<void(formats::Sprite &)> &change) {
    formats::Sprite s = sprite(path);
    change(s);
    ASSERT_TRUE(formats::writeSpriteFile(path.string(), s));
}

void patch(const fs::path &path, std::size_t at, std::uint8_t value) {
    Bytes b = *formats::readFile(path.string());
    b.at(at) = value;
    ASSERT_TRUE(formats::writeFile(path.string(), b));
}

// Where the module's last sample starts, its length before the file's end: the samples end
// the file in the order instruments first name them.
std::size_t lastSampleAt(const fs::path &path) {
    const Bytes b = *formats::readFile(path.string());
    MODULE *m = ampLoadAMFMemory(b.data(), b.size(), 0);
    EXPECT_NE(m, nullptr);
    std::vector<const std::uint8_t *> seen;
    std::size_t length = 0;
    for (unsigned i = 0; m && i < m->instrumentCount; ++i) {
        const INSTRUMENT &ins = m->instruments[i];
        if (!ins.sample || std::find(seen.begin(), seen.end(), ins.sample) != seen.end()) continue;
        seen.push_back(ins.sample);
        length = std::uint16_t(ins.size);
    }
    ampFreeModule(m);
    return b.size() - length;
}

// A sprite `width` x `height` filled with `colour`.
void resize(formats::Sprite &s, int width, int height, std::uint8_t colour) {
    s.sizeX = std::int16_t(width);
    s.sizeY = std::int16_t(height);
    s.pixels.assign(std::size_t(width * height), colour);
}

// A credit `width` x `height` in `colour` but for its top left pixel, transparent: a block
// the show draws with its corner seen through, where the sky or the water redraws it.
void block(formats::Sprite &s, int width, int height, std::uint8_t colour) {
    resize(s, width, height, colour);
    s.pixels[0] = 0;
}

// Every pixel of colour `from` made `to`.
void recolour(formats::Sprite &s, std::uint8_t from, std::uint8_t to) {
    std::replace(s.pixels.begin(), s.pixels.end(), from, to);
}

TEST(Check, OurDataFolderIsAllOk) {
    const auto r = check(RUX_DATA_DIR);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, verdicts());
    EXPECT_EQ(r.err, "");
}

struct Fault {
    const char *name, *file;
    std::function<void(const fs::path &)> spoil; // given the file's path
    std::function<std::string(const fs::path &)> line;
};

void PrintTo(const Fault &f, std::ostream *os) {
    *os << f.name;
}

class CheckFault : public testing::TestWithParam<Fault> {};

TEST_P(CheckFault, IsTheOneLineThatIsNotOk) {
    const Fault &f = GetParam();
    const fs::path dir = dataCopy();
    const fs::path path = dir / f.file;
    const std::string fault = f.line(path); // from the file as it was
    f.spoil(path);
    const auto r = check(dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, verdicts(f.file, fault));
    EXPECT_EQ(r.err, "");
}

std::function<std::string(const fs::path &)> says(std::string line) {
    return [line](const fs::path &) { return line; };
}

const std::string kQuiet = "the show runs without music and never ends by itself";

INSTANTIATE_TEST_SUITE_P(Folders, CheckFault,
                         testing::Values(Fault{"PaletteMissing", "intro2.pal",
                                               [](const fs::path &p) { fs::remove(p); },
                                               says("missing, so every colour it would set stays "
                                                    "black")},
                                         Fault{"PaletteLevelOver63", "intro2.pal",
                                               [](const fs::path &p) { patch(p, 7, 64); },
                                               says("offset 7: level 64 is over 63")},
                                         // All 256 colours, without the record after them.
                                         Fault{"PaletteNotTerminated", "intro2.pal",
                                               [](const fs::path &p) { fs::resize_file(p, 768); },
                                               says("offset 768: no terminating record")},
                                         Fault{"SkyMissing", "sky.spr",
                                               [](const fs::path &p) { fs::remove(p); },
                                               says("missing, so the intro stops at start-up with "
                                                    "\"Error Opening Sprite File "
                                                    "for read!\"")},
                                         Fault{"WrongMagic", "prod.spr",
                                               [](const fs::path &p) { patch(p, 2, 'l'); },
                                               says("offset 2: wrong magic \"PElANDRY\" (expected "
                                                    "\"PELANDRY\")")},
                                         Fault{"ShortFrameBlock", "harto.spr",
                                               [](const fs::path &p) {
                                                   fs::resize_file(p, fs::file_size(p) - 10);
                                               },
                                               [](const fs::path &p) {
                                                   return "offset " +
                                                          std::to_string(fs::file_size(p) - 10) +
                                                          ": frame block ends 10 bytes short";
                                               }},
                                         Fault{"SkyTooWide", "sky.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 330, 49, 9); });
                                               },
                                               says("offset 8: SizeX 330 is wider than the 320 "
                                                    "columns the sky scrolls through")},
                                         Fault{"SkyTooNarrow", "sky.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 317, 49, 9); });
                                               },
                                               says("offset 8: SizeX 317 leaves a gap between the "
                                                    "sky's two copies, drawn 318 "
                                                    "columns apart (at least 318)")},
                                         Fault{"SkyTooTall", "sky.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 320, 50, 9); });
                                               },
                                               says("offset 10: SizeY 50 reaches below row 81, "
                                                    "under the water from row 82 (at "
                                                    "most 49)")},
                                         Fault{"SkySeeThrough", "sky.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p, [](auto &s) {
                                                       s.pixels[320 * 2 + 5] = 0;
                                                   });
                                               },
                                               says("offset 657: colour 0 at (5, 2): the sky is "
                                                    "drawn with colour 0 transparent, "
                                                    "so older frames show through it")},
                                         Fault{"WaterNarrow", "iwater.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 300, 68, 9); });
                                               },
                                               says("offset 8: SizeX 300: the water is read in "
                                                    "rows of 320 pixels")},
                                         Fault{"WaterOverTheQuotation", "iwater.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 320, 69, 9); });
                                               },
                                               says("offset 10: SizeY 69 reaches row 150, where "
                                                    "the quotation stands (at most "
                                                    "68)")},
                                         Fault{"CreditTooWide", "gameby.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 320, 20, 1); });
                                               },
                                               says("offset 8: SizeX 320 is wider than the 319 "
                                                    "columns a credit is drawn in")},
                                         Fault{"CreditTooTall", "harto.spr",
                                               // Drawn from row 85 under two headings and from row
                                               // 100 under the third.
                                               [](const fs::path &p) {
                                                   rewrite(p,
                                                           [](auto &s) { resize(s, 100, 93, 0); });
                                               },
                                               says("offset 10: SizeY 93 reaches below row 191 "
                                                    "from row 100 (at most 92)")},
                                         Fault{"HeadingInAnotherColour", "musicby.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p, [](auto &s) { s.pixels[3] = 7; });
                                               },
                                               says("offset 15: colour 7 at (3, 0): a heading is "
                                                    "drawn in colour 1 alone, which "
                                                    "the show sets and dims")},
                                         // Drawn with colour 0 transparent, a credit without it is
                                         // a solid block.
                                         Fault{"HeadingWithNothingTransparent", "prod.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p, [](auto &s) { recolour(s, 0, 1); });
                                               },
                                               says("offset 12: no pixel of colour 0, the "
                                                    "transparent one: the show draws it as "
                                                    "a solid block of 202 x 99 pixels")},
                                         Fault{"NameWithNothingTransparent", "harto.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p, [](auto &s) { recolour(s, 0, 40); });
                                               },
                                               says("offset 12: no pixel of colour 0, the "
                                                    "transparent one: the show draws it as "
                                                    "a solid block of 134 x 31 pixels")},
                                         // Duvan's first 294 pixels are blanked, so colour 0 among
                                         // them counts for nothing.
                                         Fault{"DuvanTransparentOnlyWhereBlanked", "vorlan.spr",
                                               [](const fs::path &p) {
                                                   rewrite(p, [](auto &s) {
                                                       recolour(s, 0, 40);
                                                       std::fill(s.pixels.begin(),
                                                                 s.pixels.begin() + 294, 0);
                                                   });
                                               },
                                               says("offset 306: no pixel of colour 0, the "
                                                    "transparent one: the show draws it as "
                                                    "a solid block of 134 x 31 pixels")},
                                         Fault{"EmptyHeading", "gameby.spr",
                                               [](const fs::path &p) { fs::resize_file(p, 0); },
                                               says("is empty")},
                                         Fault{"EmptyPalette", "intro2.pal",
                                               [](const fs::path &p) { fs::resize_file(p, 0); },
                                               says("is empty")},
                                         Fault{"EmptyMusic", "ruxintro.amf",
                                               [](const fs::path &p) { fs::resize_file(p, 0); },
                                               says("is empty, so " + kQuiet)},
                                         Fault{"MusicMissing", "ruxintro.amf",
                                               [](const fs::path &p) { fs::remove(p); },
                                               says("missing, so " + kQuiet)},
                                         Fault{"MusicAFolder", "ruxintro.amf",
                                               [](const fs::path &p) {
                                                   fs::remove(p);
                                                   fs::create_directory(p);
                                               },
                                               says("cannot be read: Is a directory")},
                                         Fault{"MusicOfAnotherVersion", "ruxintro.amf",
                                               [](const fs::path &p) { patch(p, 3, 7); },
                                               says("offset 3: version byte 7 is not one the "
                                                    "reader takes; the reader refuses it "
                                                    "(moduleError -3: not a music module of a "
                                                    "version this reader takes, or "
                                                    "beyond its limits), so " +
                                                    kQuiet)},
                                         Fault{"MusicCutShort", "ruxintro.amf",
                                               [](const fs::path &p) {
                                                   fs::resize_file(p, fs::file_size(p) - 1);
                                               },
                                               [](const fs::path &p) {
                                                   return "offset " +
                                                          std::to_string(fs::file_size(p) - 1) +
                                                          ": the file ends early, in a sample that "
                                                          "starts at offset " +
                                                          std::to_string(lastSampleAt(p)) +
                                                          "; the reader refuses it (moduleError "
                                                          "-2: cannot be read, or ends "
                                                          "before its last sample), so " +
                                                          kQuiet;
                                               }}),
                         [](const testing::TestParamInfo<Fault> &i) {
                             return std::string(i.param.name);
                         });

// ---- What the show lives with ---------------------------------------------------------

struct Warned {
    const char *name, *file;
    std::function<void(const fs::path &)> spoil; // given the file's path
    std::string warning;                         // the line after "NAME: warning: "
};

void PrintTo(const Warned &w, std::ostream *os) {
    *os << w.name;
}

class CheckWarning : public testing::TestWithParam<Warned> {};

TEST_P(CheckWarning, StandsInPlaceOfOkAndTheCheckPasses) {
    const Warned &w = GetParam();
    const fs::path dir = dataCopy();
    w.spoil(dir / w.file);
    const auto r = check(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, verdicts(w.file, "warning: " + w.warning));
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CheckWarning,
    testing::Values(
        // The water's one pixel of colour 250, and a palette of 250 colours.
        Warned{"PaletteOfFewerColoursThanThePictures", "intro2.pal",
               [](const fs::path &p) {
                   auto colours =
                       formats::readPalette(*formats::readFile(p.string())).value().colours;
                   colours.resize(250);
                   ASSERT_TRUE(formats::writePaletteFile(p.string(), colours));
                   rewrite(p.parent_path() / "iwater.spr", [](auto &s) { s.pixels[77] = 250; });
               },
               "sets colours 0-249 only, but iwater.spr uses colours up to 250: the colours it "
               "does not set stay black"},
        // The screen's background, on which the quotation fades out to black.
        Warned{"PaletteColour0NotBlack", "intro2.pal", [](const fs::path &p) { patch(p, 2, 40); },
               "sets colour 0, the background around the sky and the water, to 0,0,40, not "
               "black: the quotation, faded out to black, stays readable on it until pattern 4 "
               "clears it"},
        // Of the first 294 pixels the show blanks, the first and the last; not the 295th.
        Warned{"DuvanDrawnWhereTheShowBlanks", "vorlan.spr",
               [](const fs::path &p) {
                   rewrite(p, [](auto &s) {
                       s.pixels[0] = 40;
                       s.pixels[293] = 41;
                       s.pixels[294] = 42;
                   });
               },
               "has 2 pixels other than colour 0 among the first 294 of its frame, row by row "
               "from the top left, which the show blanks when it loads it: they are never drawn"},
        // Harto's top row lies on the water, which is drawn again in every frame.
        Warned{"NameInTheHeadingsColour", "harto.spr",
               [](const fs::path &p) {
                   rewrite(p,
                           [](auto &s) { std::fill(s.pixels.begin(), s.pixels.begin() + 3, 1); });
               },
               "has 3 pixels in colour 1, the headings' colour, which the show sets: black before "
               "the first heading, then white, dimming with each"},
        Warned{"NameInTheTextColour", "harto.spr",
               [](const fs::path &p) { rewrite(p, [](auto &s) { s.pixels[7] = 3; }); },
               "has 1 pixel in colour 3, the texts' colour, which the show sets: grey as the "
               "quotation fades in and out, black after it, green from pattern 4"},
        Warned{"SkyInTheColourTheFadeSpares", "sky.spr",
               [](const fs::path &p) { rewrite(p, [](auto &s) { s.pixels[400] = 255; }); },
               "has 1 pixel in colour 255, the one the closing fade spares: it stays lit as the "
               "rest goes dark"},
        // png2spr --frames 2: the file holds two frames, of which the show loads one.
        Warned{"NameOfTwoFrames", "harto.spr",
               [](const fs::path &p) {
                   Bytes b = *formats::readFile(p.string());
                   b.resize(b.size() + 134 * 31, 40);
                   ASSERT_TRUE(formats::writeFile(p.string(), b));
               },
               "holds 2 frames of 134 x 31 pixels: the show draws the first alone"},
        // No credit reaches row 149.
        Warned{"WaterCutShort", "iwater.spr",
               [](const fs::path &p) { rewrite(p, [](auto &s) { resize(s, 320, 67, 9); }); },
               "has 67 rows, 1 fewer than its place, rows 82-149: the water never draws row 149, "
               "which keeps what was drawn there before"}),
    [](const testing::TestParamInfo<Warned> &i) { return std::string(i.param.name); });

// ---- Credits the show leaves on screen -------------------------------------------------

// A credit's picture and what the check tells of it ("" when it is fine).
struct Left {
    const char *name, *file;
    std::function<void(formats::Sprite &)> picture;
    std::string fault;
};

void PrintTo(const Left &l, std::ostream *os) {
    *os << l.name;
}

class CheckLeftovers : public testing::TestWithParam<Left> {};

TEST_P(CheckLeftovers, AreFoundByRunningTheShow) {
    const Left &l = GetParam();
    const fs::path dir = dataCopy();
    rewrite(dir / l.file, l.picture);
    const auto r = check(dir);
    EXPECT_EQ(r.status, l.fault.empty() ? 0 : 1);
    EXPECT_EQ(r.out, l.fault.empty() ? verdicts() : verdicts(l.file, l.fault));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(scratchLeft(), 0);
}

// Harto's picture is drawn from row 85 in patterns 2 and 4 and from row 100 in pattern 3,
// centred; the water ends at row 149, and only pattern 4 clears rows 150-199 (columns
// 5-315). A block 100 columns wide stands in columns 110-209.
INSTANTIATE_TEST_SUITE_P(
    Credits, CheckLeftovers,
    testing::Values(
        Left{"HartoOf50RowsEndsInTheWater", "harto.spr", [](auto &s) { block(s, 100, 50, 40); },
             ""},
        Left{"HartoOf51RowsLeavesRow150AfterPattern3", "harto.spr",
             [](auto &s) { block(s, 100, 51, 40); },
             "row 150, columns 110-209 of the screen (100 pixels; its row 50, columns 0-99 as "
             "drawn in pattern 3) stay on screen after its draw in pattern 3 ends: frames "
             "1979-2153 (2.50 s, from 28.25 s to 30.73 s)"},
        // Left between its draws: below the water after pattern 2, and lower after pattern 3,
        // until pattern 4 clears them.
        Left{"HartoOf80Rows", "harto.spr", [](auto &s) { block(s, 100, 80, 40); },
             "rows 150-164, columns 110-209 of the screen (1500 pixels; its rows 65-79, columns "
             "0-99 as drawn in pattern 2) stay on screen after its draw in pattern 2 ends: "
             "frames 1441-1615 (2.50 s, from 20.57 s to 23.06 s); rows 150-179, columns "
             "110-209 of the screen (3000 pixels; its rows 50-79, columns 0-99 as drawn in "
             "pattern 3) stay on screen after its draw in pattern 3 ends: frames 1979-2153 "
             "(2.50 s, from 28.25 s to 30.73 s)"},
        // The studio's heading, drawn from row 50 in pattern 1, stays until pattern 4.
        Left{"HeadingUntilTheTextClear", "prod.spr", [](auto &s) { block(s, 202, 101, 1); },
             "row 150, columns 59-260 of the screen (202 pixels; its row 100, columns 0-201 as "
             "drawn in pattern 1) stay on screen after its draw in pattern 1 ends: frames "
             "903-2154 (17.86 s, from 12.90 s to 30.75 s)"},
        // Rows 31 and 32 lie above the sky, and nothing clears them.
        Left{"HeadingAboveTheSky", "artby.spr", [](auto &s) { s.pixels[10] = 1; },
             "row 31, column 114 of the screen (1 pixel; its row 0, column 10 as drawn in "
             "pattern 3) stays on screen after its draw in pattern 3 ends: frames 1979-6524, to "
             "the end of the show (64.86 s, from 28.25 s to 93.10 s)"},
        // 319 columns from row 69: its row 81 stands on row 150, below the water, where the
        // text clears leave column 2.
        Left{"CreditBesideTheClearedText", "vorlan.spr",
             [](auto &s) {
                 resize(s, 319, 90, 0);
                 s.pixels[std::size_t(319 * 81 + 2)] = 40;
             },
             "row 150, column 2 of the screen (1 pixel; its row 81, column 2 as drawn in "
             "pattern 3) stays on screen after its draw in pattern 3 ends: frames 1979-6524, to "
             "the end of the show (64.86 s, from 28.25 s to 93.10 s)"}),
    [](const testing::TestParamInfo<Left> &i) { return std::string(i.param.name); });

// The show is run by the ruxrender beside ruxtool, in its build tree or on the PATH; without
// one, or when it fails, the check says so on standard error and tells the rest.
TEST(Check, LooksForRuxrenderBesideItselfThenOnThePath) {
    const fs::path bin = testsupport::scratchDir() / "bin",
                   path = testsupport::scratchDir() / "path";
    fs::create_directories(bin);
    fs::create_directories(path);
    fs::copy_file(RUXTOOL_PATH, bin / "ruxtool");
    const fs::path dir = dataCopy();
    rewrite(dir / "harto.spr", [](auto &s) { block(s, 100, 51, 40); });
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", path.c_str(), 1);
    setenv("TMPDIR", testsupport::scratchDir().c_str(), 1);
    auto checkAlone = [&] {
        return testsupport::runProgram((bin / "ruxtool").string(), {"check", dir.string()});
    };

    auto r = checkAlone();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, verdicts());
    EXPECT_EQ(r.err, "ruxtool: no ruxrender beside ruxtool, in its build tree or on the PATH, so "
                     "credits left on screen are not looked for\n");

    const fs::path ruxrender =
        fs::path(RUXTOOL_PATH).parent_path().parent_path() / "ruxrender" / "ruxrender";
    fs::create_symlink(ruxrender, path / "ruxrender");
    r = checkAlone();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\nharto.spr: row 150, columns 110-209 of the screen"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "");

    fs::remove(path / "ruxrender");
    {
        std::ofstream script(path / "ruxrender");
        script << "#!/bin/sh\necho \"ruxrender: out of order\" >&2\nexit 3\n";
    }
    fs::permissions(path / "ruxrender", fs::perms::owner_all);
    r = checkAlone();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, verdicts());
    EXPECT_EQ(r.err, "ruxtool: " + (path / "ruxrender").string() +
                         " ended with status 3 (ruxrender: out of order), so credits left on "
                         "screen are not looked for\n");

    // One beside ruxtool comes before the PATH.
    fs::create_symlink(ruxrender, bin / "ruxrender");
    r = checkAlone();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

// A sky cut short is a warning of its own, and the rows it leaves undrawn keep the credits
// drawn over them.
TEST(Check, DuvansBlankedPixelsAreNeverDrawn) {
    const fs::path dir = dataCopy();
    // A sky of 36 rows leaves rows 69-81 to nothing; Duvan's picture stands from row 69.
    rewrite(dir / "sky.spr", [](auto &s) { resize(s, 320, 36, 9); });
    rewrite(dir / "vorlan.spr", [](auto &s) {
        resize(s, 100, 10, 0);
        s.pixels[5] = 40;   // one of the first 294, which the intro blanks
        s.pixels[300] = 40; // (0, 3)
    });
    const auto r = check(dir);
    EXPECT_EQ(r.status, 1);
    for (const char *line :
         {"\nsky.spr: warning: has 36 rows, 13 fewer than its place, rows 33-81: the sky never "
          "draws rows 69-81, which keep what was drawn there before\n",
          "\nvorlan.spr: row 72, column 110 of the screen (1 pixel; its row 3, column 0 as drawn "
          "in pattern 3) stays on screen after its draw in pattern 3 ends: frames 1979-6524, to "
          "the end of the show (64.86 s, from 28.25 s to 93.10 s)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

TEST(Check, AFolderThatIsNotThereIsAWrongArgument) {
    const auto r = check(testsupport::scratchDir() / "none");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "ruxtool: " + (testsupport::scratchDir() / "none").string() + ": not a folder\n");
}

// ---- The music's way to pattern 12 -------------------------------------------------------

// A break or a jump: the pattern, the row and the channel it stands in, and its argument.
struct Turn {
    int pattern, row, channel;
    std::uint8_t command, argument;
};

// `patterns` patterns of two channels, each channel a track of its own: a note on channel 0
// at row 0, and the turns.
amfwrite::Song song(int patterns, const std::vector<Turn> &turns) {
    amfwrite::Song s;
    s.channelCount = 2;
    amfwrite::Instrument a;
    a.type = 1;
    a.sample = 1;
    a.size = 4;
    s.instruments = {a};
    s.samples = {{0x80, 0x90, 0x70, 0x80}};
    for (int p = 0; p < patterns; ++p) {
        s.patterns.push_back({std::uint16_t(2 * p + 1), std::uint16_t(2 * p + 2)});
        for (int c = 0; c < 2; ++c) {
            amfwrite::Block b;
            if (c == 0) b.entries = {{0, CMDINSTRUMENT, 0}, {0, 60, 64}};
            for (const Turn &t : turns)
                if (t.pattern == p && t.channel == c)
                    b.entries.push_back({std::uint8_t(t.row), t.command, t.argument});
            b.entries.push_back({0xFF, 0, 0});
            s.blocks.push_back(b);
            s.trackTable.push_back(std::uint16_t(s.blocks.size()));
        }
    }
    return s;
}

// Where the entry of `t` stands in `file`: its three bytes are found exactly once.
std::size_t offsetOf(const Bytes &file, const Turn &t) {
    const Bytes entry = {std::uint8_t(t.row), t.command, t.argument};
    auto at = std::search(file.begin(), file.end(), entry.begin(), entry.end());
    EXPECT_NE(at, file.end());
    EXPECT_EQ(std::search(at + 1, file.end(), entry.begin(), entry.end()), file.end())
        << "the entry's bytes are not unique in the file";
    return std::size_t(at - file.begin());
}

struct Flow {
    const char *name;
    int patterns;
    std::vector<Turn> turns;
    int culprit;        // the turn that is told, -1 when the music reaches pattern 12
    std::string result; // what is told after "the jump in ..." or "the break in ..."
    int rows = 0;       // the rows played before pattern 12, when it is reached
};

// The music's line for a show that ends after `seconds`.
std::string endsAfter(double seconds, bool warned = false) {
    const long s = std::lround(seconds);
    return std::string(warned ? "warning" : "OK") +
           ": the music reaches pattern 12, which ends the show, after " + std::to_string(s / 60) +
           " min " + std::to_string(s % 60) + " s" + (warned ? ", over 5 minutes" : "");
}

void PrintTo(const Flow &f, std::ostream *os) {
    *os << f.name;
}

class CheckMusic : public testing::TestWithParam<Flow> {};

TEST_P(CheckMusic, FollowsThePlayToPattern12) {
    const Flow &f = GetParam();
    const fs::path dir = dataCopy();
    const Bytes file = amfwrite::encode(song(f.patterns, f.turns));
    ASSERT_TRUE(formats::writeFile((dir / "ruxintro.amf").string(), file));
    // Rows of 6 ticks at 50 a second.
    std::string line = endsAfter(f.rows * 0.12);
    if (f.culprit >= 0) {
        const Turn &t = f.turns[std::size_t(f.culprit)];
        line = "warning: offset " + std::to_string(offsetOf(file, t)) + ": the " +
               (t.command == CMDGOTO ? "jump" : "break") + " in pattern " +
               std::to_string(t.pattern) + ", row " + std::to_string(t.row) + ", channel " +
               std::to_string(t.channel) + " leads back to " + f.result +
               ": the music never reaches pattern 12, so the show never ends by itself";
    }
    // A show that runs until a key is one a modder may mean.
    const auto r = check(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, verdicts("ruxintro.amf", line));
}

constexpr std::uint8_t kJump = CMDGOTO, kBreak = CMDBREAK;

INSTANTIATE_TEST_SUITE_P(
    Songs, CheckMusic,
    testing::Values(
        Flow{"Plain", 13, {}, -1, "", 12 * 64},
        Flow{"JumpBack", 13, {{7, 12, 0, kJump, 2}}, 0, "pattern 2"},
        Flow{"JumpToItself", 13, {{5, 0, 1, kJump, 5}}, 0, "pattern 5"},
        // Patterns 0-2, rows 0-10 of pattern 3, patterns 9-11.
        Flow{"JumpForward", 13, {{3, 10, 0, kJump, 9}}, -1, "", 3 * 64 + 11 + 3 * 64},
        Flow{"JumpPastTheLastPattern", 13, {{6, 3, 0, kJump, 200}}, 0, "pattern 0"},
        Flow{"JumpAtPattern12", 13, {{12, 0, 0, kJump, 0}}, -1, "", 12 * 64},
        Flow{"EarlierRowFirst",
             13,
             {{6, 3, 1, kJump, 9}, {6, 10, 0, kJump, 1}},
             -1,
             "",
             6 * 64 + 4 + 3 * 64},
        Flow{"LaterChannelWins",
             13,
             {{6, 3, 0, kJump, 1}, {6, 3, 1, kJump, 9}},
             -1,
             "",
             6 * 64 + 4 + 3 * 64},
        Flow{
            "LaterChannelGoesBack", 13, {{6, 3, 0, kJump, 9}, {6, 3, 1, kJump, 1}}, 1, "pattern 1"},
        // Pattern 5 starts at row 20, past its jump.
        Flow{"BreakPastTheJump",
             13,
             {{4, 5, 0, kBreak, 20}, {5, 10, 0, kJump, 1}},
             -1,
             "",
             4 * 64 + 6 + 44 + 6 * 64},
        Flow{
            "BreakBeforeTheJump", 13, {{4, 5, 0, kBreak, 8}, {5, 10, 0, kJump, 1}}, 1, "pattern 1"},
        Flow{"BreakOfRow64StartsAtRow0",
             13,
             {{4, 5, 0, kBreak, 64}, {5, 1, 0, kJump, 2}},
             1,
             "pattern 2"},
        Flow{"JumpWithABreak",
             13,
             {{2, 5, 0, kJump, 1}, {2, 5, 1, kBreak, 30}, {1, 20, 0, kJump, 2}},
             0,
             "pattern 1, row 30"}),
    [](const testing::TestParamInfo<Flow> &i) { return std::string(i.param.name); });

TEST(CheckMusic, TwelvePatternsNeverReachPattern12) {
    const fs::path dir = dataCopy();
    ASSERT_TRUE(
        formats::writeFile((dir / "ruxintro.amf").string(), amfwrite::encode(song(12, {}))));
    const auto r = check(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, verdicts("ruxintro.amf",
                              "warning: offset 37: 12 patterns: the music never reaches pattern "
                              "12, so the show never ends by itself (it needs 13)"));
}

// ---- The show's length --------------------------------------------------------------------

// A song's speed and tempo, from its header and its commands, and the seconds it takes to
// reach pattern 12: rows of `speed` ticks at tempo x 2 / 5 ticks a second, the player's own.
struct Pace {
    const char *name;
    std::uint8_t tempo, speed;
    std::vector<Turn> commands;
    double seconds;
};

void PrintTo(const Pace &p, std::ostream *os) {
    *os << p.name;
}

class CheckLength : public testing::TestWithParam<Pace> {};

TEST_P(CheckLength, IsTheTimeToPattern12AndOverFiveMinutesAWarning) {
    const Pace &p = GetParam();
    amfwrite::Song s = song(13, p.commands);
    s.tempo = p.tempo;
    s.speed = p.speed;
    const fs::path dir = dataCopy();
    ASSERT_TRUE(formats::writeFile((dir / "ruxintro.amf").string(), amfwrite::encode(s)));
    const auto r = check(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, verdicts("ruxintro.amf", endsAfter(p.seconds, p.seconds > 300)));
}

constexpr std::uint8_t kSpeed = CMDTEMPO, kTempo = CMDEXTTEMPO;

INSTANTIATE_TEST_SUITE_P(
    Songs, CheckLength,
    testing::Values(
        // 768 rows of 255 ticks at 50 a second: the show runs over an hour.
        Pace{"SlowestSpeed", 125, 255, {}, 768 * 255 / 50.0},
        // 12.8 ticks a second: 5 ticks a row end it at 300 s, 6 after it.
        Pace{"FiveMinutes", 32, 5, {}, 300}, Pace{"SixMinutes", 32, 6, {}, 360},
        // A speed command holds to the end; a tempo command from its pattern on.
        Pace{"SpeedCommand", 125, 6, {{0, 0, 1, kSpeed, 12}}, 768 * 12 / 50.0},
        Pace{"TempoCommand", 125, 6, {{6, 0, 1, kTempo, 250}}, 384 * 0.12 + 384 * 0.06},
        Pace{"TempoCommandInPattern11", 125, 6, {{11, 0, 1, kTempo, 32}}, 704 * 0.12 + 30}),
    [](const testing::TestParamInfo<Pace> &i) { return std::string(i.param.name); });

} // namespace
