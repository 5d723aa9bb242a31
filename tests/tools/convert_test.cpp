// ruxtool's converters: every kind of file to PNG and back byte for byte, the PNG laid out
// as the commands say, the nearest colours of a small palette for pictures made elsewhere,
// and the line that names what is wrong with an input.
#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

testsupport::ProcessResult ruxtool(const Args &args) {
    return testsupport::runProgram(RUXTOOL_PATH, args);
}

std::string scratch(const std::string &name) {
    return (testsupport::scratchDir() / name).string();
}

Bytes counting(std::size_t n, int from, int modulo = 256) {
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((from + int(i)) % modulo);
    return v;
}

std::vector<formats::Rgb> levels(std::size_t n) {
    std::vector<formats::Rgb> c;
    for (std::size_t i = 0; i < n; ++i)
        c.push_back({std::uint8_t(i % 64), std::uint8_t((i * 7) % 64), std::uint8_t(63 - i % 64)});
    return c;
}

formats::PngPicture readPicture(const std::string &path) {
    const auto read = formats::readPngPicture(formats::readFile(path).value_or(Bytes{}));
    EXPECT_TRUE(read) << path << ": " << read.fault().what;
    return read ? read.value() : formats::PngPicture{};
}

formats::Font font5x3() {
    formats::Font f{5, 3, counting(256 * 15, 0, 17), {}};
    for (std::uint8_t k = 0; k < 6; ++k) f.colours[k] = {k, std::uint8_t(20 + k), 63};
    return f;
}

// One kind of file, its converters, a file of it, and where its PNG puts what.
struct RoundTrip {
    const char *name, *toPng, *fromPng, *file;
    Bytes bytes;
    Args options; // given to both commands
    int width, height;
    // Checks the PNG against the file's content.
    std::function<void(const formats::PngPicture &)> layout;
};

void PrintTo(const RoundTrip &c, std::ostream *os) {
    *os << c.name;
}

class ConverterRoundTrip : public testing::TestWithParam<RoundTrip> {};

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
    EXPECT_EQ(r.out + r.err, "");
    const formats::PngPicture picture = readPicture(png);
    ASSERT_TRUE(picture.indexed);
    EXPECT_EQ(picture.image.width, c.width);
    EXPECT_EQ(picture.image.height, c.height);
    c.layout(picture);

    args = {c.fromPng, png, back};
    args.insert(args.end(), c.options.begin(), c.options.end());
    r = ruxtool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(formats::readFile(back), c.bytes);
}

const formats::Sprite kSprite{5, 3, counting(15, 250)}; // indices 250-255, then 0-8
const formats::Sprite kFrames{4, 2, counting(24, 100)}; // three frames of 4 x 2
const formats::Screen kScreen = [] {
    formats::Screen s;
    for (std::size_t k = 0; k < 255; ++k) s.colours[k] = levels(255)[k];
    s.pixels = counting(formats::kScreenPixels, 5);
    return s;
}();

// The colour table's entry `i` shows `c` as the display does.
void expectEntry(const formats::PngPicture &p, std::size_t i, const formats::Rgb &c) {
    ASSERT_LT(i, p.image.palette.size());
    EXPECT_EQ(p.image.palette[i],
              (formats::Rgb8{formats::eightBitLevel(c.r), formats::eightBitLevel(c.g),
                             formats::eightBitLevel(c.b)}))
        << "entry " << i;
}

std::uint8_t indexAt(const formats::PngPicture &p, int x, int y) {
    return p.image.indices[std::size_t(y) * std::size_t(p.image.width) + std::size_t(x)];
}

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
                                  EXPECT_EQ(p.image.indices, kSprite.pixels);
                                  expectEntry(p, 9, levels(256)[9]);
                                  EXPECT_EQ(p.image.alpha, Bytes{0})
                                      << "colour 0 alone is transparent";
                              }},
                    RoundTrip{"SpriteFrames",
                              "spr2png",
                              "png2spr",
                              "three.spr",
                              formats::spriteBytes(kFrames),
                              {"--frames", "3"},
                              12,
                              2,
                              [](const formats::PngPicture &p) {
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
                                  ASSERT_EQ(p.image.palette.size(), 5u);
                                  for (std::size_t i = 0; i < 5; ++i)
                                      expectEntry(p, i, levels(5)[i]);
                                  EXPECT_EQ(indexAt(p, 16 * 4 + 15, 15), 4)
                                      << "the square of entry 4";
                                  EXPECT_EQ(indexAt(p, 16 * 5, 0), 0)
                                      << "past the colours: entry 0";
                                  EXPECT_TRUE(p.image.alpha.empty());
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
                                  EXPECT_EQ(indexAt(p, 16 * 3 + 8, 16 * 10 + 8), 163);
                                  expectEntry(p, 255, levels(256)[255]);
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
                                  expectEntry(p, 9, f.colours[0]);
                                  expectEntry(p, 14, f.colours[5]);
                                  EXPECT_EQ(p.image.alpha, Bytes{0});
                              }}),
    [](const testing::TestParamInfo<RoundTrip> &i) { return std::string(i.param.name); });

// A small palette for the nearest colours: entries 0, 1 and 3 the colours the show keeps,
// entry 4 the same as entry 2.
const std::vector<formats::Rgb> kSmall = {{10, 10, 10}, {20, 20, 20}, {40, 0, 0},
                                          {0, 40, 0},   {40, 0, 0},   {0, 0, 40},
                                          {0, 38, 0},   {0, 0, 1},    {0, 0, 0}};

struct Pixel {
    const char *what;
    std::uint8_t r, g, b, a; // eight-bit
    int entry;               // what png2spr makes of it
    int heading;             // and with --heading
};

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
        ASSERT_EQ(s.value().sizeX, int(std::size(kPixels)));
        for (std::size_t i = 0; i < std::size(kPixels); ++i)
            EXPECT_EQ(s.value().pixels[i], heading ? kPixels[i].heading : kPixels[i].entry)
                << kPixels[i].what << (heading ? " (--heading)" : "");
    }
}

TEST(Png2spr, NeverTakesEntry255AndTakesAnIndexedPngIndexForIndex) {
    std::vector<formats::Rgb> full(256, formats::Rgb{63, 63, 63});
    full[2] = {0, 0, 0};
    full[255] = {5, 6, 7};
    const std::string pal = scratch("full.pal"), png = scratch("p.png"), spr = scratch("p.spr");
    ASSERT_TRUE(formats::writePaletteFile(pal, full));
    const Bytes rgb = {20, 24, 28};
    ASSERT_TRUE(formats::writePngFile(png, 1, 1, rgb.data()));
    auto r = ruxtool({"png2spr", png, spr, "--pal", pal});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(formats::readSprite(*formats::readFile(spr)).value().pixels, Bytes{2});

    // Indices 0, 1, 3 and 255 stand as they are in an indexed PNG; no palette is read.
    formats::IndexedImage image{4, 1, {0, 1, 3, 255}, std::vector<formats::Rgb8>(256), {}};
    ASSERT_TRUE(formats::writeIndexedPngFile(png, image));
    r = ruxtool({"png2spr", png, spr, "--pal", scratch("none.pal")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(formats::readSprite(*formats::readFile(spr)).value().pixels, (Bytes{0, 1, 3, 255}));
    r = ruxtool({"png2spr", png, spr, "--heading"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(formats::readSprite(*formats::readFile(spr)).value().pixels, (Bytes{0, 1, 1, 1}));
}

TEST(Converters, AnInputThatCannotBeUsedGivesOneLineThatSaysWhy) {
    const std::string rgbPng = scratch("rgb.png"), wide = scratch("wide.png"),
                      big = scratch("big.png"), odd = scratch("odd.png"),
                      cells = scratch("cells.png");
    const Bytes pixels(256 * 256 * 3, 9);
    ASSERT_TRUE(formats::writePngFile(rgbPng, 7, 3, pixels.data()));
    ASSERT_TRUE(formats::writePngFile(wide, 10, 1, pixels.data()));
    ASSERT_TRUE(formats::writePngFile(big, 256, 256, pixels.data()));
    const auto indexed = [](int w, int h) {
        return formats::IndexedImage{
            w, h, Bytes(std::size_t(w * h), 0), std::vector<formats::Rgb8>(16), {}};
    };
    ASSERT_TRUE(formats::writeIndexedPngFile(odd, indexed(17, 16)));
    ASSERT_TRUE(formats::writeIndexedPngFile(cells, indexed(256, 128)));
    const std::string badSprite = scratch("bad.spr"), shortPal = scratch("short.pal");
    testsupport::writeFile(badSprite, {'P', 'E', 'L', 'A', 'N', 'D', 'R', 'X', 1, 0, 1, 0, 0});
    testsupport::writeFile(shortPal, {1, 2, 3, 4, 5, 6});
    const std::string sprite = scratch("alone/one.spr");
    fs::create_directories(scratch("alone"));
    ASSERT_TRUE(formats::writeSpriteFile(sprite, kSprite));
    const std::string out = scratch("out");

    const struct {
        Args args;
        std::string line;
    } cases[] = {
        {{"spr2png", sprite, out},
         scratch("alone/intro2.pal") + ": no such palette file; name one with --pal"},
        {{"spr2png", badSprite, out, "--pal", shortPal},
         badSprite + ": offset 7: wrong magic \"PELANDRX\" (expected \"PELANDRY\")"},
        {{"spr2png", scratch("none.spr"), out},
         scratch("none.spr") + ": cannot be read: No such file or directory"},
        {{"pal2png", shortPal, out}, shortPal + ": offset 6: no terminating record"},
        {{"png2spr", wide, out, "--frames", "3", "--heading"},
         wide + ": 10 columns do not make 3 frames of one width"},
        {{"png2spr", big, out, "--heading"},
         big + ": 256 x 256 pixels are more than a sprite holds (65535 bytes of frames)"},
        {{"png2spr", rgbPng, out, "--pal", shortPal},
         shortPal + ": offset 6: no terminating record"},
        {{"png2pal", rgbPng, out}, rgbPng + ": not an indexed PNG (one with a colour table)"},
        {{"png2pal", shortPal, out}, shortPal + ": offset 0: not a PNG: no PNG signature"},
        {{"png2scr", odd, out}, odd + ": 17 x 16 pixels; a screen file holds 320 x 200"},
        {{"png2font", odd, out}, odd + ": 17 x 16 pixels do not make a grid of 16 x 16 cells"},
        {{"png2font", cells, out},
         cells + ": cells of 16 x 8 pixels are more than the 127 a font's cell holds"},
        {{"scr2png", shortPal, out}, shortPal + ": offset 6: colours end 759 bytes short"},
        {{"font2png", shortPal, out}, shortPal + ": offset 0: cell of 526851 pixels is over 127"},
        {{"png2spr", wide, "/nonexistent/out.spr", "--heading"},
         "/nonexistent/out.spr: cannot be written"},
    };
    for (const auto &c : cases) {
        const auto r = ruxtool(c.args);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "ruxtool: " + c.line + "\n");
    }
    EXPECT_FALSE(fs::exists(out)) << "nothing is written for a refused input";
}

} // namespace
