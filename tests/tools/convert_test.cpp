// ruxtool's converters: every kind of file to PNG and back byte for byte, the PNG laid out
// as the commands say, also after ImageMagick has saved it again in its own table or as RGB;
// the nearest colours of a small palette for pictures made elsewhere, the median cut of a
// picture of many colours, and the line that names what is wrong with an input or is worth
// a word.
#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

// Each test runs the real program as a child process and judges it by exit status, standard output
// and standard error. The formats library is called directly just to make the inputs and to read
// the results back.
testsupport::ProcessResult ruxtool(const Args &args) {
    return testsupport::runProgram(RUXTOOL_PATH, args);
}

// Gives the path as one string because the same text serves twice: as an argument to the program
// and inside the message expected from it, which quotes the path exactly as it was given.
std::string scratch(const std::string &name) {
    return (testsupport::scratchDir() / name).string();
}

// Byte i is (from + i) % modulo, so neighbouring pixels differ and a shifted or swapped row shows
// up. counting(15, 250) gives 250 to 255 and then 0 to 8; counting(24, 100, 123) gives 100 to 122
// and then 0, since 123 % 123 is 0.
Bytes counting(std::size_t n, int from, int modulo = 256) {
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((from + int(i)) % modulo);
    return v;
}

// Six-bit colours, each channel 0 to 63, with a period of 64: entry 9 is {9, 63, 54}, and entry 73
// is the same colour again. A test that needs 256 different colours has to take distinct()
// instead.
std::vector<formats::Rgb> levels(std::size_t n) {
    std::vector<formats::Rgb> c;
    for (std::size_t i = 0; i < n; ++i)
        c.push_back({std::uint8_t(i % 64), std::uint8_t((i * 7) % 64), std::uint8_t(63 - i % 64)});
    return c;
}

// A file that cannot be read is passed on as no bytes, so it fails in the PNG reader with its path
// in the message. The check is an EXPECT because ASSERT needs a function returning void; after a
// failure the caller goes on with an empty picture.
formats::PngPicture readPicture(const std::string &path) {
    const auto read = formats::readPngPicture(formats::readFile(path).value_or(Bytes{}));
    EXPECT_TRUE(read) << path << ": " << read.fault().what;
    return read ? read.value() : formats::PngPicture{};
}

// The 3840 pixels run through 0 to 16 again and again, so they include values outside 0 and 9-14.
// 3840 is 225 x 17 + 15: values 0 to 14 occur 226 times, 15 and 16 occur 225 times. Values 1 to 8,
// 15 and 16 make 8 x 226 + 2 x 225 = 2258, the count in the Font case's warning; changing the size
// or the modulo changes it.
formats::Font font5x3() {
    formats::Font f{5, 3, counting(256 * 15, 0, 17), {}};
    for (std::uint8_t k = 0; k < 6; ++k) f.colours[k] = {k, std::uint8_t(20 + k), 63};
    return f;
}

// One kind of file, its converters, a file of it, and where its PNG puts what.
struct RoundTrip {
    const char *name, *toPng, *fromPng, *file;
    // Serves both as the input written to disk and as the result expected after the way back.
    Bytes bytes;
    Args options; // given to both commands
    // Size of the PNG, which need not be that of the content: three frames of 4 x 2 pixels make a
    // picture of 12 x 2.
    int width, height;
    // Checks the PNG against the file's content.
    std::function<void(const formats::PngPicture &)> layout;
    std::string warning = ""; // what the way back says about the PNG, if anything
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundTrip. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const RoundTrip &c, std::ostream *os) {
    *os << c.name;
}

class ConverterRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Runs the file to PNG, checks the PNG on its own, then runs it back and compares bytes. The check
// in between matters: two converters that made the same mistake in opposite directions would still
// give back the same file.
TEST_P(ConverterRoundTrip, GivesBackTheSameFileAndLaysThePngOut) {
    const RoundTrip &c = GetParam();
    const std::string in = scratch(c.file), png = scratch("picture.png"), back = scratch("back");
    testsupport::writeFile(in, c.bytes);
    // The sprite commands find intro2.pal beside the sprite.
    formats::writePaletteFile(scratch("intro2.pal"), levels(256));
    Args args = {c.toPng, in, png};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = ruxtool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The way to PNG has to be silent for each case in the table; a word, if there is one, is
    // expected just on the way back.
    EXPECT_EQ(r.out + r.err, "");
    const formats::PngPicture picture = readPicture(png);
    // The layout checks below read colour table indices, which a picture without a table would not
    // have, so the test stops here if the PNG is not indexed.
    ASSERT_TRUE(picture.indexed);
    EXPECT_EQ(picture.image.width, c.width);
    EXPECT_EQ(picture.image.height, c.height);
    c.layout(picture);

    args = {c.fromPng, png, back};
    args.insert(args.end(), c.options.begin(), c.options.end());
    r = ruxtool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // A warning goes to standard error while the status stays 0, and the bytes compared next must
    // still be exact: the word does not mean that a pixel was changed.
    EXPECT_EQ(r.err, c.warning.empty() ? "" : "ruxtool: " + png + ": " + c.warning + "\n");
    EXPECT_EQ(formats::readFile(back), c.bytes);
}

const formats::Sprite kSprite{5, 3, counting(15, 250)}; // indices 250-255, then 0-8
// Three frames of 4 x 2, indices 100-122, then 0: the last pixel transparent.
const formats::Sprite kFrames{4, 2, counting(24, 100, 123)};
// A screen holds 255 colours, entries 0 to 254, yet its pixels run through all byte values, 255
// included. The round trip therefore also covers an index that has no colour of its own in the
// file.
const formats::Screen kScreen = [] {
    formats::Screen s;
    for (std::size_t k = 0; k < 255; ++k) s.colours[k] = levels(255)[k];
    s.pixels = counting(formats::kScreenPixels, 5);
    return s;
}();

// The colour table's entry `i` shows `c` as the display does.
void expectEntry(const formats::PngPicture &p, std::size_t i, const formats::Rgb &c) {
    // Guards the lookup that follows. A failed ASSERT in a helper leaves just the helper; the
    // calling test goes on to its next check.
    ASSERT_LT(i, p.image.palette.size());
    // The table holds eight-bit levels and the game files six-bit ones, so the expected colour is
    // widened with the library's own function before the two are compared.
    EXPECT_EQ(p.image.palette[i],
              (formats::Rgb8{formats::eightBitLevel(c.r), formats::eightBitLevel(c.g),
                             formats::eightBitLevel(c.b)}))
        << "entry " << i;
}

// Rows follow one another from the top without padding, so pixel (79, 15) of a picture 256 wide is
// index 15 x 256 + 79 = 3919. The caller must keep x and y inside the picture; nothing is checked
// here.
std::uint8_t indexAt(const formats::PngPicture &p, int x, int y) {
    return p.image.indices[std::size_t(y) * std::size_t(p.image.width) + std::size_t(x)];
}

// The last argument makes each case's name part of the test's name, so names have to be unique and
// made of letters and digits. The layout functions need no captures, since the content they
// compare with is at namespace scope.
INSTANTIATE_TEST_SUITE_P(
    Files, ConverterRoundTrip,
    testing::Values(RoundTrip{"Sprite",
                              "spr2png",
                              "png2spr",
                              "one.spr",
                              formats::spriteBytes(kSprite),
                              {},
                              5,
                              3,
                              [](const formats::PngPicture &p) {
                                  // The indices must be equal, not merely the colours: levels(256)
                                  // has each colour four times, so a comparison by colour could
                                  // not tell entry 9 from entry 73. The 15 pixels hold 1, 3 and
                                  // 255 once each, which gives the 3 in the warning.
                                  EXPECT_EQ(p.image.indices, kSprite.pixels);
                                  expectEntry(p, 9, levels(256)[9]);
                                  // One alpha value is enough for the whole table, because a PNG
                                  // takes entries past the end of its alpha list as opaque.
                                  EXPECT_EQ(p.image.alpha, Bytes{0})
                                      << "colour 0 alone is transparent";
                              },
                              "3 pixels are in colour 1, 3 or 255, which the show sets "
                              "itself; --heading makes a credit heading"},
                    RoundTrip{"SpriteFrames",
                              "spr2png",
                              "png2spr",
                              "three.spr",
                              formats::spriteBytes(kFrames),
                              {"--frames", "3"},
                              12,
                              2,
                              [](const formats::PngPicture &p) {
                                  // Frames stand side by side, not below one another: frame f
                                  // starts at column 4 * f, so pixel (1, 0) of frame 2 is found at
                                  // column 9 of row 0.
                                  for (int f = 0; f < 3; ++f)
                                      for (int y = 0; y < 2; ++y)
                                          for (int x = 0; x < 4; ++x)
                                              EXPECT_EQ(indexAt(p, 4 * f + x, y),
                                                        kFrames.at(x, y, f));
                              }},
                    RoundTrip{"ShortPalette",
                              "pal2png",
                              "png2pal",
                              "short.pal",
                              formats::paletteBytes(levels(5)),
                              {},
                              256,
                              256,
                              [](const formats::PngPicture &p) {
                                  // Five colours and one more entry that fills the squares without
                                  // a colour. The size is asserted first because the checks below
                                  // index the table.
                                  ASSERT_EQ(p.image.palette.size(), 6u) << "and a blank entry";
                                  for (std::size_t i = 0; i < 5; ++i)
                                      expectEntry(p, i, levels(5)[i]);
                                  // Each entry has a square of 16 x 16 pixels. Column 79, row 15
                                  // is the last pixel of entry 4's square, and column 80, checked
                                  // next, is the first of the blank square after it, so the two
                                  // checks pin down the border.
                                  EXPECT_EQ(indexAt(p, 16 * 4 + 15, 15), 4)
                                      << "the square of entry 4";
                                  EXPECT_EQ(indexAt(p, 16 * 5, 0), 5);
                                  EXPECT_EQ(indexAt(p, 255, 255), 5);
                                  EXPECT_EQ(p.image.alpha, (Bytes{255, 255, 255, 255, 255, 0}))
                                      << "past the colours: transparent";
                              }},
                    RoundTrip{"FullPalette",
                              "pal2png",
                              "png2pal",
                              "full.pal",
                              formats::paletteBytes(levels(256)),
                              {},
                              256,
                              256,
                              [](const formats::PngPicture &p) {
                                  // A pixel in the middle of a square in column 3 of row 10, so
                                  // entry 10 x 16 + 3 = 163. It proves that entries run along the
                                  // rows; counted down the columns it would be 3 x 16 + 10 = 58.
                                  EXPECT_EQ(indexAt(p, 16 * 3 + 8, 16 * 10 + 8), 163);
                                  expectEntry(p, 255, levels(256)[255]);
                                  // With all 256 entries in use no square is blank, so there is no
                                  // blank entry and nothing to make transparent.
                                  EXPECT_TRUE(p.image.alpha.empty());
                              }},
                    RoundTrip{"Screen",
                              "scr2png",
                              "png2scr",
                              "picture.scr",
                              formats::screenBytes(kScreen),
                              {},
                              320,
                              200,
                              [](const formats::PngPicture &p) {
                                  EXPECT_EQ(p.image.indices, kScreen.pixels);
                                  // 254 is the last colour a screen file has; an offset by one in
                                  // the table would show here.
                                  expectEntry(p, 254, kScreen.colours[254]);
                              }},
                    RoundTrip{"Font",
                              "font2png",
                              "png2font",
                              "letters.fnt",
                              formats::fontBytes(font5x3()),
                              {},
                              80,
                              48,
                              [](const formats::PngPicture &p) {
                                  const formats::Font f = font5x3();
                                  // The cell of code 0x4B is in column 11 of grid row 4.
                                  for (int y = 0; y < 3; ++y)
                                      for (int x = 0; x < 5; ++x)
                                          EXPECT_EQ(indexAt(p, 11 * 5 + x, 4 * 3 + y),
                                                    f.glyph(0x4B)[std::size_t(y * 5 + x)]);
                                  // The font's six colours stand at entries 9 to 14 of the table,
                                  // colour k at 9 + k, so the first and the last of them are
                                  // checked.
                                  expectEntry(p, 9, f.colours[0]);
                                  expectEntry(p, 14, f.colours[5]);
                                  EXPECT_EQ(p.image.alpha, Bytes{0});
                              },
                              "2258 pixels are in colours other than 0 and 9-14, which the "
                              "font does not set"}),
    [](const testing::TestParamInfo<RoundTrip> &i) { return std::string(i.param.name); });

// A small palette for the nearest colours: entries 0, 1 and 3 the colours the show keeps,
// entry 4 the same as entry 2.
const std::vector<formats::Rgb> kSmall = {{10, 10, 10}, {20, 20, 20}, {40, 0, 0},
                                          {0, 40, 0},   {40, 0, 0},   {0, 0, 40},
                                          {0, 38, 0},   {0, 0, 1},    {0, 0, 0}};

// One pixel of the test picture and the palette entry expected for it in each of the two modes.
struct Pixel {
    const char *what;
    std::uint8_t r, g, b, a; // eight-bit
    int entry;               // what png2spr makes of it
    int heading;             // and with --heading
};

// Expected entries follow from squared differences in six-bit levels, leaving out 0, 1, 3 and 255.
// 81,81,81 is level 20,20,20: entry 1 matches exactly and entry 0 is 300 away, but both are
// barred. Of the rest entry 6 is nearest at 400 + 324 + 400 = 1124, before entry 7 at 1161 and
// entries 2, 4, 5 and 8 at 1200. With --heading each pixel that is at least half opaque becomes 1,
// whatever its colour.
const Pixel kPixels[] = {
    {"entry 2 and entry 4: the lower", 162, 0, 0, 255, 2, 1},
    {"entry 3 is the text's colour: the next nearest", 0, 162, 0, 255, 6, 1},
    {"entry 5 itself", 0, 0, 162, 255, 5, 1},
    {"entry 1 is the headings' colour", 81, 81, 81, 255, 6, 1},
    {"3 of 255 rounds up to level 1", 3, 3, 3, 255, 7, 1},
    {"2 of 255 rounds down to level 0", 2, 2, 2, 255, 8, 1},
    {"transparent", 0, 0, 162, 0, 0, 0},
    {"under half opaque", 0, 0, 162, 127, 0, 0},
    {"half opaque", 0, 0, 162, 128, 5, 1},
};

// Puts the table's pixels side by side in a picture one row high, so that pixel i of the sprite
// answers to kPixels[i], and converts it once in each mode.
TEST(Png2spr, MapsColoursToTheNearestEntryThatAPictureMayUse) {
    Bytes rgba;
    for (const Pixel &p : kPixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    const std::string png = scratch("made.png"), pal = scratch("small.pal");
    ASSERT_TRUE(formats::writeRgbaPngFile(png, int(std::size(kPixels)), 1, rgba.data()));
    ASSERT_TRUE(formats::writePaletteFile(pal, kSmall));
    for (const bool heading : {false, true}) {
        Args args = {"png2spr", png, scratch("made.spr"), "--pal", pal};
        if (heading) args.push_back("--heading");
        const auto r = ruxtool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = formats::readSprite(*formats::readFile(scratch("made.spr")));
        ASSERT_TRUE(s) << s.fault().what;
        // The width is asserted before the loop reads one pixel per table row, so a sprite of the
        // wrong size is not read past its end.
        ASSERT_EQ(s.value().sizeX, int(std::size(kPixels)));
        for (std::size_t i = 0; i < std::size(kPixels); ++i)
            EXPECT_EQ(s.value().pixels[i], heading ? kPixels[i].heading : kPixels[i].entry)
                << kPixels[i].what << (heading ? " (--heading)" : "");
    }
}

// `colours` as a PNG's colour table, as spr2png writes it.
std::vector<formats::Rgb8> table8(const std::vector<formats::Rgb> &colours) {
    std::vector<formats::Rgb8> t;
    for (const formats::Rgb &c : colours)
        t.push_back({formats::eightBitLevel(c.r), formats::eightBitLevel(c.g),
                     formats::eightBitLevel(c.b)});
    return t;
}

// Goes through table8 so that a single colour and a whole table are widened in the same way, which
// the comparisons of tables by value depend on.
formats::Rgb8 eight(const formats::Rgb &c) {
    return table8({c})[0];
}

// Returns no pixels for a sprite that cannot be read, so the caller's comparison fails as well,
// beside the reason reported here.
Bytes spritePixels(const std::string &path) {
    const auto s = formats::readSprite(formats::readFile(path).value_or(Bytes{}));
    EXPECT_TRUE(s) << path << ": " << s.fault().what;
    return s ? s.value().pixels : Bytes{};
}

// 256 colours, no two alike in six-bit levels.
std::vector<formats::Rgb> distinct() {
    // Red is i % 64 and green is 21 times i / 64, so the two together give i back and no colour
    // repeats. Entry 9 is {9, 0, 13}, because 9 x 37 = 333 and 333 % 64 = 13; entry 200 is {8, 63,
    // 40}. Since colours do not repeat, a pixel mapped by colour has a single exact answer.
    std::vector<formats::Rgb> c;
    for (int i = 0; i < 256; ++i)
        c.push_back({std::uint8_t(i % 64), std::uint8_t(i / 64 * 21), std::uint8_t(i * 37 % 64)});
    return c;
}

TEST(Png2spr, NeverTakesEntry255AndTakesAnIndexedPngInThePalettesColoursIndexForIndex) {
    // White everywhere except at 2 and 255. The pixel 20,24,28 is level 5,6,7, exactly entry 255,
    // which mapping by colour must not choose. Black at entry 2 is 25 + 36 + 49 = 110 away and
    // white 9749, so 2 is the answer.
    std::vector<formats::Rgb> full(256, formats::Rgb{63, 63, 63});
    full[2] = {0, 0, 0};
    full[255] = {5, 6, 7};
    const std::string pal = scratch("full.pal"), png = scratch("p.png"), spr = scratch("p.spr");
    ASSERT_TRUE(formats::writePaletteFile(pal, full));
    const Bytes rgb = {20, 24, 28};
    ASSERT_TRUE(formats::writePngFile(png, 1, 1, rgb.data()));
    auto r = ruxtool({"png2spr", png, spr, "--pal", pal});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spritePixels(spr), Bytes{2});

    // In the palette's own table, indices 0, 1, 3 and 255 stand as they are, with a word for
    // the three whose colours the show sets.
    formats::IndexedImage image{4, 1, {0, 1, 3, 255}, table8(full), {}};
    ASSERT_TRUE(formats::writeIndexedPngFile(png, image));
    r = ruxtool({"png2spr", png, spr, "--pal", pal});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spritePixels(spr), (Bytes{0, 1, 3, 255}));
    EXPECT_EQ(r.err, "ruxtool: " + png +
                         ": 3 pixels are in colour 1, 3 or 255, which the show sets itself; "
                         "--heading makes a credit heading\n");
    // --heading reads no palette.
    r = ruxtool({"png2spr", png, spr, "--heading", "--pal", scratch("none.pal")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(spritePixels(spr), (Bytes{0, 1, 1, 1}));
}

// An indexed PNG whose table is not the palette on an index it uses is mapped by colour, as
// an editor's table of its own must be.
TEST(Png2spr, MapsAnIndexedPngByColourWhenItsTableIsNotThePalettes) {
    // Tests three ways in which a table can differ from the palette. In each the message must name
    // the index at fault and the pixels must be mapped by colour, not copied.
    const std::vector<formats::Rgb> palette = distinct();
    const std::string pal = scratch("intro2.pal"), png = scratch("p.png"), spr = scratch("p.spr");
    ASSERT_TRUE(formats::writePaletteFile(pal, palette));
    // Builds the whole expected line around the reason in brackets, the one part that differs
    // between the cases.
    const auto expectLine = [&](const std::string &why) {
        return "ruxtool: " + png + ": its colour table is not " + pal + "'s (" + why +
               "), so its pixels are mapped by their colours\n";
    };
    const struct {
        const char *what;
        formats::IndexedImage image;
        Bytes sprite;
        std::string why;
    } cases[] = {
        {"a table of the used colours only, the transparent one first",
         {4, 1, {0, 1, 2, 1}, {{0, 0, 0}, eight(palette[9]), eight(palette[200])}, {0}},
         {0, 9, 200, 9},
         "index 1 is 9,0,13, the palette's 1,0,37"},
        {"the palette's table, entry 5 made transparent",
         {3, 1, {0, 5, 9}, table8(palette), {0, 255, 255, 255, 255, 0}},
         {0, 0, 9},
         "index 5 is transparent"},
        {"an index past the palette",
         {3, 1, {4, 7, 0}, table8(palette), {0}},
         {4, 2, 0},
         "index 7 is past the palette's 6 colours"},
    };
    // In the last case the palette is cut to six colours, so index 7 has no entry. Its colour is
    // {7, 0, 3}: entry 0 is nearest at 49 + 9 = 58 but means transparent, so entry 2, {2, 0, 10},
    // is taken at 25 + 49 = 74. In the second case the opaque pixels keep their numbers, because
    // their own entries match them exactly.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<formats::Rgb> used = palette;
        if (std::string(c.what) == "an index past the palette") used.resize(6);
        ASSERT_TRUE(formats::writePaletteFile(pal, used));
        ASSERT_TRUE(formats::writeIndexedPngFile(png, c.image));
        const auto r = ruxtool({"png2spr", png, spr});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, expectLine(c.why));
        EXPECT_EQ(spritePixels(spr), c.sprite);
    }
}

// ImageMagick's convert from PATH, or "" when it is not installed.
std::string imageMagick() {
    // Searches the directories of PATH in order, as a shell does, and takes the first executable
    // found. An unset PATH counts as empty, since a string stream cannot be made from a null
    // pointer, and empty fields are skipped.
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path program = fs::path(dir) / "convert";
        if (!dir.empty() && access(program.c_str(), X_OK) == 0) return program.string();
    }
    return "";
}

// The tests of a PNG that an image editor, ImageMagick, has saved again.
class EditedPng : public testing::Test {
  protected:
    // Runs before each test of the fixture. Skipping here also skips the test body, so the bodies
    // can use convert_ without checking it.
    void SetUp() override {
        convert_ = imageMagick();
        if (convert_.empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package "
                            "imagemagick, which make test installs)";
    }
    // ASSERT leaves just this function, not the test that called it: a failed convert is reported
    // with its own message, and the test then goes on to its next step.
    void magick(const Args &args) {
        const auto r = testsupport::runProgram(convert_, args);
        ASSERT_EQ(r.status, 0) << "convert: " << r.err;
    }
    // Full path of the program, filled in by SetUp before a test body runs.
    std::string convert_;
};

// A sprite of many colours, no two rows or halves alike, in the palette distinct().
const formats::Sprite kEdited{9, 4, {0,   0,   4,  9,  9,   20,  33,  0,  0,  0,  4,  9,
                                     20,  33,  47, 62, 100, 0,   4,   9,  20, 33, 47, 62,
                                     100, 200, 0,  0,  0,   200, 200, 47, 0,  0,  0,  0}};

// Mirrors each row from left to right and keeps the order of the rows, which is what convert's
// -flop does. It is worked out from the sprite's own pixels, so the expected result does not
// depend on ImageMagick.
Bytes flopped(const formats::Sprite &s) {
    Bytes out;
    for (int y = 0; y < s.sizeY; ++y)
        for (int x = s.sizeX - 1; x >= 0; --x) out.push_back(s.at(x, y));
    return out;
}

// Each case starts from the same PNG and overwrites the same edited file. No --pal is given: the
// palette is found as intro2.pal in the scratch directory, so it has to be written before the
// first command.
TEST_F(EditedPng, ASpriteComesBackInItsColours) {
    const std::string pal = scratch("intro2.pal"), spr = scratch("one.spr"),
                      png = scratch("one.png"), edited = scratch("edited.png"),
                      back = scratch("back.spr");
    ASSERT_TRUE(formats::writePaletteFile(pal, distinct()));
    ASSERT_TRUE(formats::writeSpriteFile(spr, kEdited));
    auto r = ruxtool({"spr2png", spr, png});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct {
        const char *what;
        Args options;
        // An empty prefix leaves the kind of PNG to ImageMagick, PNG24: asks for RGB and PNG64:
        // for 16-bit RGBA. The prefix is joined straight to the path, as convert expects.
        const char *kind; // ImageMagick's prefix of the output's kind
        Bytes pixels;
    } cases[] = {
        {"flopped", {"-flop"}, "", flopped(kEdited)},
        {"saved again", {}, "", kEdited.pixels},
        {"saved as RGB", {}, "PNG24:", kEdited.pixels},
        {"saved as 16-bit RGBA", {}, "PNG64:", kEdited.pixels},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Args args = {png};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.kind + edited);
        magick(args);
        r = ruxtool({"png2spr", edited, back});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(spritePixels(back), c.pixels);
        EXPECT_EQ(r.out, "");
        // ImageMagick may or may not write a table of its own, so the line saying that pixels are
        // mapped by colour is allowed but not required. The words "levels off" would mean that a
        // colour has moved away from the palette, which none of these saves may do.
        EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.find("levels off"), std::string::npos) << r.err;
    }
}

// A heading in colour 1, black in the palette file as in the intro's (the show sets it):
// an editor that saves it as RGB marks transparency by one colour, which must not be its.
TEST_F(EditedPng, AHeadingSavedAsRgbComesBackWithHeading) {
    const std::string pal = scratch("intro2.pal"), spr = scratch("head.spr"),
                      png = scratch("head.png"), edited = scratch("edited.png"),
                      back = scratch("back.spr");
    // Entry 0 of distinct() is black already, so with entry 1 black too the lettering and the
    // background share one colour in the palette file. Transparency is all that tells them apart
    // once the picture has been saved as RGB.
    std::vector<formats::Rgb> palette = distinct();
    palette[1] = {0, 0, 0};
    ASSERT_TRUE(formats::writePaletteFile(pal, palette));
    const formats::Sprite heading{5, 2, {0, 1, 1, 0, 1, 1, 0, 0, 1, 1}};
    ASSERT_TRUE(formats::writeSpriteFile(spr, heading));
    ASSERT_EQ(ruxtool({"spr2png", spr, png}).status, 0);
    magick({png, "PNG24:" + edited});
    const auto r = ruxtool({"png2spr", edited, back, "--heading"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spritePixels(back), heading.pixels);
}

TEST_F(EditedPng, ATwoBitIndexedPngComesBackInItsColours) {
    const std::string pal = scratch("intro2.pal"), spr = scratch("four.spr"),
                      png = scratch("four.png"), edited = scratch("edited.png"),
                      back = scratch("back.spr");
    // Uses exactly four entries, 0, 20, 33 and 62, as many as two bits can number.
    const formats::Sprite four{6, 2, {0, 20, 33, 62, 62, 0, 33, 33, 20, 0, 0, 62}};
    ASSERT_TRUE(formats::writePaletteFile(pal, distinct()));
    ASSERT_TRUE(formats::writeSpriteFile(spr, four));
    ASSERT_EQ(ruxtool({"spr2png", spr, png}).status, 0);
    magick({png, "-define", "png:bit-depth=2", "PNG8:" + edited});
    // Makes sure that convert really wrote an indexed PNG of two bits a pixel. Had it chosen
    // another depth, the comparison at the end could pass without testing how packed pixels are
    // read.
    const auto header = formats::readPngHeader(formats::readFile(edited).value_or(Bytes{}));
    ASSERT_TRUE(header);
    ASSERT_TRUE(header.value().indexed);
    ASSERT_EQ(header.value().bitDepth, 2);
    const auto r = ruxtool({"png2spr", edited, back});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(spritePixels(back), four.pixels);
}

// 16-bit levels are rounded to the nearest 8-bit ones: 0x02C0 is 2.74 x 257, so 3 (six-bit 1,
// where 2 would be 0), and 0xFD3F 252.26 x 257, so 252 (six-bit 62, where 253 would be 63).
TEST_F(EditedPng, SixteenBitLevelsAreRoundedToEightBits) {
    const std::string deep = scratch("deep.png"), pal = scratch("deep.pal");
    // All 16 pixels have the one colour, so the palette gets a single entry. The middle level,
    // 0x7F40, is 126.75 x 257, so 127, which is six-bit 31.
    magick({"-size", "4x4", "xc:#02C07F40FD3F", "-depth", "16", "PNG48:" + deep});
    const auto r = ruxtool({"png2pal", deep, pal});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ruxtool: " + deep + ": the palette sets 1 entry (0), not 256\n");
    EXPECT_EQ(formats::readFile(pal),
              formats::paletteBytes(std::vector<formats::Rgb>{{1, 31, 62}}));
}

TEST_F(EditedPng, APaletteComesBackByteForByte) {
    const std::string pal = scratch("in.pal"), png = scratch("swatch.png"),
                      edited = scratch("edited.png"), back = scratch("back.pal");
    // levels(256) repeats each colour 64 entries on: an editor's table keeps only one.
    for (const std::size_t n : {std::size_t{5}, std::size_t{200}, std::size_t{256}}) {
        // Entry 0 black, as in the intro's palette: the colour an editor may take for the
        // blank squares' transparency when it saves them as RGB.
        std::vector<formats::Rgb> colours = levels(n);
        colours[0] = {0, 0, 0};
        const Bytes bytes = formats::paletteBytes(colours);
        testsupport::writeFile(pal, bytes);
        ASSERT_EQ(ruxtool({"pal2png", pal, png}).status, 0);
        for (const std::string kind : {"", "PNG24:", "PNG32:"}) {
            SCOPED_TRACE(std::to_string(n) + " colours, saved as \"" + kind + "\"");
            magick({png, kind + edited});
            const auto r = ruxtool({"png2pal", edited, back});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out + r.err, "");
            EXPECT_EQ(formats::readFile(back), bytes);
        }
    }
}

// A width x height RGB picture of colour(x, y), as RGBA.
Bytes picture(int width, int height, const std::function<formats::Rgb8(int, int)> &colour) {
    // Rows are written from the top and each row from the left, the order of a screen's pixels, so
    // pixel i of a screen can be compared with the four bytes from 4 * i.
    Bytes rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const formats::Rgb8 c = colour(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
        }
    return rgba;
}

// Takes the first three of a pixel's bytes and ignores alpha; p must point at the start of a
// pixel.
formats::Rgb six(const std::uint8_t *p) {
    return {formats::sixBitLevel(p[0]), formats::sixBitLevel(p[1]), formats::sixBitLevel(p[2])};
}

// Squared distance, enough to compare which of two colours is nearer. The channels are bytes but
// are subtracted as int, so a negative difference does not wrap.
int distance(const formats::Rgb &a, const formats::Rgb &b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

formats::Screen screenFile(const std::string &path) {
    const auto s = formats::readScreen(formats::readFile(path).value_or(Bytes{}));
    EXPECT_TRUE(s) << path << ": " << s.fault().what;
    return s ? s.value() : formats::Screen{};
}

// The distinct six-bit colours of an RGBA picture.
std::size_t coloursOf(const Bytes &rgba) {
    // Packs the three levels into one number so that a set can count them. Colours are compared
    // after the reduction to six bits, so two eight-bit colours that fall on the same levels count
    // once.
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const formats::Rgb c = six(&rgba[i]);
        seen.insert(std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    }
    return seen.size();
}

// 320 x 200 pixels of tens of thousands of six-bit colours, far more than a screen file's 255.
formats::Rgb8 gradient(int x, int y) {
    // Unsigned arithmetic wraps in a defined way, so the same picture comes out on each run. Red
    // and green rise slowly from 0 to 63 across and down the picture, while blue jumps from pixel
    // to pixel.
    const auto noise =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    return eight(
        {std::uint8_t(x * 63 / 319), std::uint8_t(y * 63 / 199), std::uint8_t(noise % 64)});
}

TEST(Png2scr, TakesAnRgbPictureInItsOwnColours) {
    const std::string png = scratch("few.png"), scr = scratch("few.scr");
    // 240 colours: each its own entry, in the order they first appear.
    const Bytes rgba = picture(320, 200, [](int x, int y) {
        // Sixteen values of red by fifteen of green make 240 colours, under the limit of 255, so
        // nothing has to be cut. Row 0 brings the first 16, which is why pixel 1, level 4,0,7,
        // must be entry 1.
        return eight({std::uint8_t(x % 16 * 4), std::uint8_t(y % 15 * 4), 7});
    });
    ASSERT_TRUE(formats::writeRgbaPngFile(png, 320, 200, rgba.data()));
    const auto r = ruxtool({"png2scr", png, scr});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const formats::Screen s = screenFile(scr);
    ASSERT_EQ(s.pixels.size(), formats::kScreenPixels);
    std::set<std::uint8_t> used(s.pixels.begin(), s.pixels.end());
    EXPECT_EQ(used.size(), 240u);
    EXPECT_EQ(s.pixels[1], 1) << "the second colour to appear";
    for (std::size_t i = 0; i < s.pixels.size(); ++i) {
        const formats::Rgb want = six(&rgba[4 * i]), got = s.colours[s.pixels[i]];
        ASSERT_EQ(distance(want, got), 0) << "pixel " << i;
    }
}

// One colour more than `most`: `most - 1` colours of a grid 4 levels apart, one pixel each,
// and two of (63, 63, 1) and (63, 63, 3), one pixel and seven, which only the last box of
// the cut holds together, and then `extra` more pixels of the grid's colours. The cut keeps
// every colour of the grid and gives the pair their mean, (63, 63, 3) (2.75 rounded).
struct Cut {
    // The colours that have to survive the cut unchanged.
    std::vector<formats::Rgb> grid;
    // The pixels in order, four bytes each, for the caller to lay out as width x height.
    Bytes rgba;
};

// Makes most + 7 + extra pixels of most + 1 colours: most - 1 from the grid, one and seven of the
// pair, then the extra ones. The grid fits six-bit levels for both limits used, 255 and 256, its
// highest level being 15 x 4 = 60. The pair's blue is (1 + 7 x 3) / 8 = 2.75, so 3.
Cut pictureToCut(std::size_t most, std::size_t extra) {
    Cut c;
    for (std::size_t i = 0; i + 1 < most; ++i)
        c.grid.push_back({std::uint8_t(i % 16 * 4), std::uint8_t(i / 16 * 4), 0});
    const auto add = [&](const formats::Rgb &colour) {
        const formats::Rgb8 e = eight(colour);
        c.rgba.insert(c.rgba.end(), {e.r, e.g, e.b, 255});
    };
    for (const formats::Rgb &g : c.grid) add(g);
    add({63, 63, 1});
    for (int k = 0; k < 7; ++k) add({63, 63, 3});
    for (std::size_t i = 0; i < extra; ++i) add(c.grid[i % c.grid.size()]);
    return c;
}

bool same(const formats::Rgb &a, const formats::Rgb &b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The colours of `colours` are those of the grid and the pair's mean, each once.
void expectCut(const Cut &cut, const std::vector<formats::Rgb> &colours) {
    // The order of the entries is left open, since a cut may put its boxes in any order. Equal
    // sizes and each wanted colour found exactly once leave no room for a stray entry.
    std::vector<formats::Rgb> want = cut.grid;
    want.push_back({63, 63, 3});
    ASSERT_EQ(colours.size(), want.size());
    for (const formats::Rgb &w : want)
        EXPECT_EQ(std::count_if(colours.begin(), colours.end(),
                                [&](const formats::Rgb &c) { return same(c, w); }),
                  1)
            << int(w.r) << "," << int(w.g) << "," << int(w.b);
}

TEST(Png2scr, CutsMoreColoursThanTheFileHoldsByAMedianCutAndMapsEachPixelToTheNearest) {
    const std::string png = scratch("many.png"), scr = scratch("many.scr");
    // 254 grid colours, one pixel and seven of the pair make 262 pixels, so the extra ones fill
    // the picture up to 320 x 200. The colours number 256, one more than the file holds.
    const Cut cut = pictureToCut(255, formats::kScreenPixels - 255 - 7);
    ASSERT_TRUE(formats::writeRgbaPngFile(png, 320, 200, cut.rgba.data()));
    const auto r = ruxtool({"png2scr", png, scr});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ruxtool: " + png + ": 256 colours cut to 255 (median cut)\n");
    const formats::Screen s = screenFile(scr);
    ASSERT_EQ(s.pixels.size(), formats::kScreenPixels);
    expectCut(cut, std::vector<formats::Rgb>(s.colours.begin(), s.colours.end()));
    for (std::size_t i = 0; i < s.pixels.size(); ++i) {
        const formats::Rgb want = six(&cut.rgba[4 * i]), got = s.colours[s.pixels[i]];
        // Compares each pixel's entry with all the others. Less or equal, not less, because two
        // entries may be equally near and either is then right.
        for (std::size_t e = 0; e < s.colours.size(); ++e)
            ASSERT_LE(distance(want, got), distance(want, s.colours[e]))
                << "pixel " << i << ", entry " << e;
    }
    // A second run on the same input must give the same bytes, so the cut may not depend on
    // anything that changes between runs, such as the order of an unordered container.
    ASSERT_EQ(ruxtool({"png2scr", png, scratch("again.scr")}).status, 0);
    EXPECT_EQ(formats::readFile(scratch("again.scr")), formats::readFile(scr))
        << "the same picture, the same file";
}

TEST(Png2scr, DitheringKeepsTheColourOfEachPatchCloser) {
    const std::string png = scratch("many.png"), plain = scratch("plain.scr"),
                      dithered = scratch("dithered.scr");
    const Bytes rgba = picture(320, 200, gradient);
    ASSERT_TRUE(formats::writeRgbaPngFile(png, 320, 200, rgba.data()));
    ASSERT_EQ(ruxtool({"png2scr", png, plain}).status, 0);
    const auto r = ruxtool({"png2scr", png, dithered, "--dither"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The number of colours is counted from the picture by the test and not written down, so
    // gradient() can be changed without touching this line.
    EXPECT_EQ(r.err, "ruxtool: " + png + ": " + std::to_string(coloursOf(rgba)) +
                         " colours cut to 255 (median cut, dithered)\n");
    const formats::Screen a = screenFile(plain), b = screenFile(dithered);
    // Without a difference here --dither would have had no effect, and comparing the errors would
    // say nothing about it.
    ASSERT_NE(a.pixels, b.pixels);
    // The mean colour of each 8 x 8 patch against the picture's, in eight-bit levels.
    const auto patchError = [&](const formats::Screen &s) {
        // Sums each channel over a patch before taking the difference, so errors in opposite
        // directions cancel, which is what dithering aims at. Dividing by 64 gives the difference
        // of the patch's means, and the last division averages over 40 x 25 patches of three
        // channels.
        double error = 0;
        for (int py = 0; py < 200; py += 8)
            for (int px = 0; px < 320; px += 8)
                for (int ch = 0; ch < 3; ++ch) {
                    double want = 0, got = 0;
                    for (int y = py; y < py + 8; ++y)
                        for (int x = px; x < px + 8; ++x) {
                            const std::size_t i = std::size_t(y) * 320 + std::size_t(x);
                            want += rgba[4 * i + std::size_t(ch)];
                            const formats::Rgb c = s.colours[s.pixels[i]];
                            got += formats::eightBitLevel(ch == 0 ? c.r : ch == 1 ? c.g : c.b);
                        }
                    error += std::abs(want - got) / 64;
                }
        return error / (40 * 25 * 3);
    };
    // The single pixels of the dithered picture may be further off than the plain ones; it is the
    // mean of each patch that has to be more than twice as close.
    EXPECT_LT(patchError(b), patchError(a) / 2);
}

TEST(Png2pal, TakesAPicturesColoursAndCutsThemToTwoHundredAndFiftySix) {
    const std::string png = scratch("many.png"), pal = scratch("many.pal");
    // With no extra pixels the picture has 256 + 7 = 263, hence a single row 263 wide, and 257
    // colours, one more than a palette holds.
    const Cut cut = pictureToCut(256, 0);
    ASSERT_TRUE(formats::writeRgbaPngFile(png, 263, 1, cut.rgba.data()));
    auto r = ruxtool({"png2pal", png, pal});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ruxtool: " + png + ": 257 colours cut to 256 (median cut)\n");
    const auto read = formats::readPalette(formats::readFile(pal).value_or(Bytes{}));
    ASSERT_TRUE(read) << read.fault().what;
    expectCut(cut, read.value().colours);

    // Three colours, the transparent pixel not one of them: three entries, in order.
    Bytes few = picture(4, 1, [](int x, int) {
        return eight({std::uint8_t(x == 2 ? 9 : 40), std::uint8_t(x * 10), 0});
    });
    // Byte 15 is the alpha of the fourth pixel. Its colour, {40, 30, 0}, occurs nowhere else, so
    // it would show up as a fourth entry if transparent pixels were counted.
    few[4 * 3 + 3] = 0;
    ASSERT_TRUE(formats::writeRgbaPngFile(png, 4, 1, few.data()));
    r = ruxtool({"png2pal", png, pal});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ruxtool: " + png + ": the palette sets 3 entries (0-2), not 256\n");
    EXPECT_EQ(formats::readFile(pal), formats::paletteBytes(std::vector<formats::Rgb>{
                                          {40, 0, 0}, {40, 10, 0}, {9, 20, 0}}));
}

// The smallest PNG of a width x height indexed picture: the signature and its header chunk
// (a CRC that libpng would refuse), no pixels.
Bytes headerOnly(std::uint32_t width, std::uint32_t height) {
    // The 13 is the length of the header chunk: width and height, four bytes each with the highest
    // first, then five bytes of which 8 and 3 stand for eight bits a pixel and a colour table. The
    // last four zeros take the place of the CRC. 100000 becomes 0, 1, 0x86, 0xA0.
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height})
        for (int k = 24; k >= 0; k -= 8) b.push_back(std::uint8_t(v >> k));
    b.insert(b.end(), {8, 3, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

TEST(Converters, ATooLargePictureIsRefusedByItsHeader) {
    // The file holds no pixels: a reader that decoded it would refuse it for that instead.
    const std::string huge = scratch("huge.png"), out = scratch("out");
    testsupport::writeFile(huge, headerOnly(100000, 100000));
    const struct {
        const char *command;
        std::string line;
    } cases[] = {
        {"png2spr", "100000 x 100000 pixels are more than a sprite holds (65535 bytes of frames)"},
        {"png2scr", "100000 x 100000 pixels; a screen file holds 320 x 200"},
        {"png2font", "cells of 6250 x 6250 pixels are more than the 127 a font's cell holds"},
        {"png2pal", "100000 x 100000 pixels are more than a palette is taken from (16777216)"},
    };
    // Each command must refuse on the size alone and word its own limit. The font's line gives the
    // size of a cell, since its picture is a grid of 16 x 16: 100000 / 16 = 6250.
    for (const auto &c : cases) {
        const auto r = ruxtool({c.command, huge, out});
        EXPECT_EQ(r.status, 1) << c.command;
        EXPECT_EQ(r.err, "ruxtool: " + huge + ": " + c.line + "\n");
    }
    // The width stands at offset 16, after eight bytes of signature, four of length and four of
    // chunk name, and that is the offset the message gives.
    testsupport::writeFile(huge, headerOnly(0, 7));
    const auto r = ruxtool({"png2scr", huge, out});
    EXPECT_EQ(r.err, "ruxtool: " + huge + ": offset 16: PNG width 0\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST(Converters, AnInputThatCannotBeUsedGivesOneLineThatSaysWhy) {
    const std::string rgbPng = scratch("rgb.png"), wide = scratch("wide.png"),
                      big = scratch("big.png"), odd = scratch("odd.png"),
                      cells = scratch("cells.png");
    // One buffer large enough for the largest picture, 256 x 256 RGB. The smaller ones are written
    // from its beginning.
    const Bytes pixels(256 * 256 * 3, 9);
    ASSERT_TRUE(formats::writePngFile(rgbPng, 7, 3, pixels.data()));
    ASSERT_TRUE(formats::writePngFile(wide, 10, 1, pixels.data()));
    const std::string holed = scratch("holed.png"), empty = scratch("empty");
    testsupport::writeFile(empty, {});
    // One transparent and one opaque pixel, so the picture has colour 0 and calls for no word
    // about a solid block; the one line expected is about the output path.
    const Bytes seeThrough = {0, 0, 0, 0, 9, 9, 9, 255};
    ASSERT_TRUE(formats::writeRgbaPngFile(holed, 2, 1, seeThrough.data()));
    ASSERT_TRUE(formats::writePngFile(big, 256, 256, pixels.data()));
    // A blank indexed picture of any size, used for sizes a font refuses. 17 columns do not divide
    // by 16, and 256 x 128 gives cells of 16 x 8 = 128 pixels, one over the limit.
    const auto indexed = [](int w, int h) {
        return formats::IndexedImage{
            w, h, Bytes(std::size_t(w * h), 0), std::vector<formats::Rgb8>(16), {}};
    };
    ASSERT_TRUE(formats::writeIndexedPngFile(odd, indexed(17, 16)));
    ASSERT_TRUE(formats::writeIndexedPngFile(cells, indexed(256, 128)));
    const std::string badSprite = scratch("bad.spr"), shortPal = scratch("short.pal"),
                      twoFrames = scratch("two.spr");
    // Only the last letter of the magic is wrong, so the message must point at offset 7, the first
    // byte that differs, and not at the start of the file.
    testsupport::writeFile(badSprite, {'P', 'E', 'L', 'A', 'N', 'D', 'R', 'X', 1, 0, 1, 0, 0});
    // Six bytes that several readers refuse, each for its own reason. As a screen they fall 255 x
    // 3 - 6 = 759 bytes short of the colours. As a font 1, 2 and 3, 4 are little-endian sizes, 513
    // x 1027 = 526851 pixels.
    testsupport::writeFile(shortPal, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(formats::writeSpriteFile(twoFrames, {4, 2, counting(16, 100)}));
    // This sprite has a directory to itself without an intro2.pal, so the palette looked for
    // beside it is missing and the message has to name that path. The directory must exist before
    // the sprite is written.
    const std::string sprite = scratch("alone/one.spr"), folder = scratch("alone");
    fs::create_directories(folder);
    ASSERT_TRUE(formats::writeSpriteFile(sprite, kSprite));
    const std::string out = scratch("out"), threePal = scratch("three.pal");
    ASSERT_TRUE(formats::writePaletteFile(threePal, levels(3)));
    // The same file as the input by another way.
    const std::string wideAgain = scratch("alone/../wide.png");

    const struct {
        Args args;
        std::string line;
    } cases[] = {
        {{"spr2png", sprite, out},
         scratch("alone/intro2.pal") + ": cannot be read: No such file or directory"},
        {{"spr2png", badSprite, out, "--pal", shortPal},
         badSprite + ": offset 7: wrong magic \"PELANDRX\" (expected \"PELANDRY\")"},
        {{"spr2png", scratch("none.spr"), out},
         scratch("none.spr") + ": cannot be read: No such file or directory"},
        {{"spr2png", twoFrames, out, "--frames", "3"},
         twoFrames + ": holds 2 frames of 4 x 2 pixels, not 3"},
        {{"spr2png", twoFrames, out, "--frames", "2", "--pal", rgbPng},
         rgbPng + ": not a palette file: offset 0: level 137 is over 63"},
        {{"pal2png", shortPal, out}, shortPal + ": offset 6: no terminating record"},
        {{"pal2png", folder, out}, folder + ": cannot be read: Is a directory"},
        {{"png2spr", wide, out, "--frames", "3", "--heading"},
         wide + ": 10 columns do not make 3 frames of one width"},
        {{"png2spr", big, out, "--heading"},
         big + ": 256 x 256 pixels are more than a sprite holds (65535 bytes of frames)"},
        {{"png2spr", rgbPng, out, "--pal", shortPal},
         shortPal + ": not a palette file: offset 6: no terminating record"},
        {{"png2spr", wide, wideAgain, "--heading"},
         wideAgain + ": is the file read, " + wide + "; name another file to write"},
        {{"png2spr", rgbPng, shortPal, "--pal", shortPal},
         shortPal + ": is the file read, " + shortPal + "; name another file to write"},
        {{"png2pal", shortPal, out}, shortPal + ": offset 0: not a PNG: no PNG signature"},
        {{"png2scr", odd, out}, odd + ": 17 x 16 pixels; a screen file holds 320 x 200"},
        {{"png2font", odd, out}, odd + ": 17 x 16 pixels do not make a grid of 16 x 16 cells"},
        {{"png2font", cells, out},
         cells + ": cells of 16 x 8 pixels are more than the 127 a font's cell holds"},
        {{"png2font", rgbPng, out}, rgbPng + ": 7 x 3 pixels do not make a grid of 16 x 16 cells"},
        {{"scr2png", shortPal, out}, shortPal + ": offset 6: colours end 759 bytes short"},
        {{"font2png", shortPal, out}, shortPal + ": offset 0: cell of 526851 pixels is over 127"},
        {{"png2spr", empty, out}, empty + ": is empty"},
        {{"spr2png", empty, out, "--pal", threePal}, empty + ": is empty"},
        {{"png2spr", holed, "/nonexistent/out.spr", "--heading"},
         "/nonexistent/out.spr: cannot be written: No such file or directory"},
        {{"pal2png", threePal, folder}, folder + ": cannot be written: Is a directory"},
    };
    // Each refusal has to give status 1, nothing on standard output and exactly one line, which
    // the comparison with a single newline at the end checks.
    for (const auto &c : cases) {
        const auto r = ruxtool(c.args);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "ruxtool: " + c.line + "\n");
    }
    EXPECT_FALSE(fs::exists(out)) << "nothing is written for a refused input";
    // One case names this palette as its output too; the bytes have to be those written at the
    // start.
    EXPECT_EQ(formats::readFile(shortPal), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(Converters, WhatIsWorthAWordIsOneLineAndTheFileIsStillWritten) {
    const std::string pal = scratch("small.pal"), three = scratch("three.spr"),
                      longer = scratch("longer.spr"), far = scratch("far.png"),
                      font = scratch("font.png"), few = scratch("few.png"),
                      gap = scratch("gap.png"), out = scratch("out");
    ASSERT_TRUE(formats::writePaletteFile(pal, kSmall));
    ASSERT_TRUE(formats::writeSpriteFile(three, kFrames));
    formats::Sprite extra = kSprite;
    // Five bytes after the 15 of the one frame, too few for a second frame of 5 x 3, so they are
    // reported and left out.
    extra.pixels.insert(extra.pixels.end(), 5, 7);
    ASSERT_TRUE(formats::writeSpriteFile(longer, extra));
    // Pure magenta is at least 23 levels off every colour of kSmall.
    // And a transparent pixel, as a credit has.
    const Bytes magenta = {255, 0, 255, 255, 255, 0, 255, 255, 0, 0, 162, 255, 0, 0, 0, 0};
    ASSERT_TRUE(formats::writeRgbaPngFile(far, 4, 1, magenta.data()));
    // At 16 x 16 pixels each cell is a single pixel. All are set to 9, one of the font's colours,
    // then three to 5 and one to 15, which makes the 4 pixels in the message.
    formats::IndexedImage cells{16, 16, Bytes(256, 9), std::vector<formats::Rgb8>(16), {}};
    for (std::size_t i : {0, 17, 40}) cells.indices[i] = 5;
    cells.indices[41] = 15;
    ASSERT_TRUE(formats::writeIndexedPngFile(font, cells));
    const Bytes two = {8, 8, 8, 255, 200, 8, 8, 255};
    ASSERT_TRUE(formats::writeRgbaPngFile(few, 2, 1, two.data()));
    // A swatch of entries 0-9 and 12, 11 blank.
    formats::IndexedImage swatch{256, 256, Bytes(256 * 256, 13), table8(levels(14)),
                                 Bytes(14, 255)};
    // Entry 13 is the one transparent entry and also what the whole picture was filled with, so a
    // square the loop below leaves alone stays blank.
    swatch.alpha[13] = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 13 * 16; ++x)
            if (x / 16 != 11) swatch.indices[std::size_t(y * 256 + x)] = std::uint8_t(x / 16);
    ASSERT_TRUE(formats::writeIndexedPngFile(gap, swatch));

    const struct {
        Args args;
        std::string line;
    } cases[] = {
        {{"spr2png", three, out, "--pal", pal},
         three + ": holds 3 frames of 4 x 2 pixels; the picture shows the first 1 (--frames 3 "
                 "shows them all)"},
        {{"spr2png", longer, out, "--pal", pal},
         longer + ": the 5 bytes after frame 1 are not a whole frame"},
        {{"png2spr", far, out, "--pal", pal},
         far + ": 2 pixels are more than 8 six-bit levels off the nearest colour of " + pal},
        {{"png2font", font, out},
         font + ": 4 pixels are in colours other than 0 and 9-14, which the font does not set"},
        {{"png2pal", few, out}, few + ": the palette sets 2 entries (0-1), not 256"},
        {{"png2pal", gap, out},
         gap + ": cell 11 is blank, so the palette ends there; 1 cell after it is left out"},
    };
    for (const auto &c : cases) {
        // All the cases write to the same path, so the old file is removed first; otherwise its
        // being there afterwards would not prove that this run wrote it.
        fs::remove(out);
        const auto r = ruxtool(c.args);
        EXPECT_EQ(r.status, 0) << c.line;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "ruxtool: " + c.line + "\n");
        EXPECT_TRUE(fs::exists(out)) << c.line;
    }
    // Depends on the swatch with the gap being the last case, as it reads what the last run left.
    // The blank cell 11 ends the palette, so entries 0 to 10 remain and the colour in cell 12 is
    // dropped.
    EXPECT_EQ(formats::readFile(out), formats::paletteBytes(levels(11)));
}

// A picture made without colour 0 becomes a credit the show draws as a solid block; the sky
// and the water, drawn whole, are made without it.
TEST(Converters, ASpriteWithNothingTransparentIsWorthAWordButForTheSkyAndTheWater) {
    const std::string png = scratch("solid.png");
    const Bytes grey(6 * 2 * 3, 9);
    ASSERT_TRUE(formats::writePngFile(png, 6, 2, grey.data()));
    // Two frames across 6 columns make frames of 3 x 2 pixels, the size the message gives.
    // --heading lets the command run without a palette in the scratch directory.
    auto r = ruxtool({"png2spr", png, scratch("harto.spr"), "--heading", "--frames", "2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ruxtool: " + png +
                         ": has no transparent pixel (colour 0): the show draws a credit made "
                         "of it as a solid block of 3 x 2 pixels\n");
    // The picture is the same as before and just the name of the output differs, so the name alone
    // must silence the word.
    for (const char *whole : {"sky.spr", "iwater.spr"}) {
        r = ruxtool({"png2spr", png, scratch(whole), "--heading"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "") << whole;
    }
}

// pal2png's swatch scaled 2 times with a point filter: each colour in whole squares of 32
// pixels. It is read as the swatch, with a word, not as a picture of its colours.
TEST(Converters, AScaledSwatchIsReadAsTheSwatch) {
    const std::string pal = scratch("twelve.pal"), swatch = scratch("swatch.png"),
                      scaled = scratch("scaled.png"), back = scratch("back.pal");
    ASSERT_TRUE(formats::writePaletteFile(pal, levels(12)));
    ASSERT_EQ(ruxtool({"pal2png", pal, swatch}).status, 0);
    // Decoded once and used as the source for each scaled copy, so table and alpha stay as pal2png
    // wrote them and just size and indices change.
    const formats::PngPicture small = formats::readPngPicture(*formats::readFile(swatch)).value();
    for (const int times : {2, 3}) {
        formats::IndexedImage big = small.image;
        big.width = big.height = 256 * times;
        big.indices.assign(std::size_t(big.width * big.height), 0);
        // Integer division takes each pixel from its source without blending: scaled 2 times,
        // columns 32 to 63 come from columns 16 to 31, the square of entry 1.
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                big.indices[std::size_t(y * big.width + x)] =
                    small.image.indices[std::size_t(y / times * 256 + x / times)];
        ASSERT_TRUE(formats::writeIndexedPngFile(scaled, big));
        const auto r = ruxtool({"png2pal", scaled, back});
        EXPECT_EQ(r.status, 0);
        const std::string side = std::to_string(256 * times);
        EXPECT_EQ(r.err, "ruxtool: " + scaled + ": is " + side + " x " + side +
                             " pixels, every colour in whole squares of " +
                             std::to_string(16 * times) + ": read as a swatch scaled " +
                             std::to_string(times) + " times (pal2png's is 256 x 256)\n");
        EXPECT_EQ(formats::readFile(back), formats::readFile(pal)) << times;
    }
    // A square out of one colour is not a swatch.
    formats::IndexedImage broken = small.image;
    broken.width = broken.height = 512;
    broken.indices.assign(512 * 512, 0);
    // One pixel of another index in the first square is enough: the size is still 512 x 512, but
    // that square no longer has a single colour, so the picture must not be announced as a swatch.
    broken.indices[5] = 1;
    ASSERT_TRUE(formats::writeIndexedPngFile(scaled, broken));
    const auto r = ruxtool({"png2pal", scaled, back});
    EXPECT_EQ(r.err.find("swatch"), std::string::npos) << r.err;
}

} // namespace
