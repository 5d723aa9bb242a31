// The font, screen, raw palette, raw image and PNG files: each writer's output read back by
// its reader, fields at their offsets, and the first fault of broken files; the six-bit
// levels shown as eight-bit and back.
#include "broken_case.h"

#include <formats/bytes.h>
#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>

#include <gtest/gtest.h>
#include <support/scratch.h>

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills v[i] with from + i cut to eight bits, so long runs wrap: from 1, byte 254 is 255 and byte
// 255 is 0. Neighbouring bytes differ, so data read back one place off does not compare equal.
Bytes counting(std::size_t n, int from = 1) {
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(from + i);
    return v;
}

// A 3 x 5 font whose glyph of code c is 15 bytes counting from c, but codes 0 and 32 blank.
formats::Font font3x5() {
    // The glyph bytes start as zeros, so passing over codes 0 and 32 below is enough to leave them
    // blank. Sums over 255 wrap: code 255 holds 255, 0, 1 and so on up to 13.
    formats::Font f{3, 5, Bytes(256 * 15), {}};
    for (unsigned c = 1; c < 256; ++c)
        if (c != 32)
            for (unsigned i = 0; i < 15; ++i) f.glyphs[c * 15 + i] = std::uint8_t(c + i);
    // Red and green change with k and blue stays at 63, so a mixed-up entry or channel shows. All
    // the levels keep within the 63 that readFont accepts.
    for (std::uint8_t k = 0; k < 6; ++k) f.colours[k] = {k, std::uint8_t(10 + k), 63};
    return f;
}

// A screen with 255 colours and its pixels counting from 3. Red repeats after 64 colours while
// green steps once in four, so the pair tells all 255 apart: colours 1 and 65 share red 1 but have
// greens 0 and 16. Both stay within 0 to 63.
formats::Screen screen() {
    formats::Screen s;
    for (int k = 0; k < 255; ++k)
        s.colours[std::size_t(k)] = {std::uint8_t(k % 64), std::uint8_t(k / 4), std::uint8_t(7)};
    s.pixels = counting(formats::kScreenPixels, 3);
    return s;
}

// Entry 0 is left as RawPalette makes it, because the file has no place for it: 765 bytes are 255
// colours of three bytes.
formats::RawPalette rawPalette() {
    formats::RawPalette p;
    for (int e = 1; e < 256; ++e) p.byEntry[std::size_t(e)] = {std::uint8_t(e % 64), 1, 2};
    return p;
}

TEST(FontFile, FieldsAtTheirOffsetsAndReadBack) {
    const formats::Font f = font3x5();
    const Bytes file = formats::fontBytes(f);
    ASSERT_EQ(file.size(), formats::fontFileBytes(15));
    // Four bytes of sizes, 256 glyphs of 15 bytes and six colours of three bytes: 4 + 3840 + 18 =
    // 3862. The broken font cases further down count their offsets from this layout.
    ASSERT_EQ(file.size(), 22u + 256u * 15u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{3, 0, 5, 0}));
    EXPECT_EQ(file[4 + 65 * 15], 65);                                       // glyph of 'A'
    EXPECT_EQ(Bytes(file.end() - 18, file.end() - 15), (Bytes{0, 10, 63})); // entry 9

    const auto back = formats::readFont(file);
    ASSERT_TRUE(back) << back.fault().what;
    EXPECT_EQ(back.value().sizeX, 3);
    EXPECT_EQ(back.value().sizeY, 5);
    EXPECT_EQ(back.value().glyphs, f.glyphs);
    EXPECT_EQ(back.value().colours[5].g, 15);
    EXPECT_TRUE(back.value().blank(32));
    // Code 255 wraps to 0 at its second byte, yet its first byte is 255, so a cell with zeros in
    // it is not blank unless all of it is zero.
    EXPECT_FALSE(back.value().blank(255));
    EXPECT_EQ(back.value().glyph(66)[14], 66 + 14);

    const std::string path = (testsupport::scratchDir() / "f.fnt").string();
    ASSERT_TRUE(formats::writeFontFile(path, f));
    EXPECT_EQ(formats::readFile(path), file);
}

TEST(ScreenFiles, ScreenRawPaletteAndRawImageReadBack) {
    const formats::Screen s = screen();
    const Bytes scr = formats::screenBytes(s);
    // 255 colours of three bytes take 765 bytes and the 64,000 pixels follow, which is why the
    // first pixel is looked for at offset 765.
    ASSERT_EQ(scr.size(), 64765u);
    EXPECT_EQ(Bytes(scr.begin() + 3, scr.begin() + 6), (Bytes{1, 0, 7})); // colour 1
    EXPECT_EQ(scr[765], 3);                                               // top-left pixel
    const auto sback = formats::readScreen(scr);
    ASSERT_TRUE(sback) << sback.fault().what;
    EXPECT_EQ(sback.value().pixels, s.pixels);
    EXPECT_EQ(sback.value().colours[254].r, 254 % 64);

    // The raw palette runs from colour 255 down to colour 1.
    const formats::RawPalette p = rawPalette();
    const Bytes rpl = formats::rawPaletteBytes(p);
    ASSERT_EQ(rpl.size(), 765u);
    // Colour 255 comes first with red 255 % 64 = 63, and colour 1 comes last with red 1. A writer
    // going upwards would swap the two.
    EXPECT_EQ(Bytes(rpl.begin(), rpl.begin() + 3), (Bytes{255 % 64, 1, 2}));
    EXPECT_EQ(Bytes(rpl.end() - 3, rpl.end()), (Bytes{1, 1, 2}));
    const auto pback = formats::readRawPalette(rpl);
    ASSERT_TRUE(pback) << pback.fault().what;
    // Starts at 1 since entry 0 is not in the file. Comparing all the entries by number shows that
    // the reader undoes the downward order.
    for (int e = 1; e < 256; ++e) EXPECT_EQ(pback.value().byEntry[std::size_t(e)].r, e % 64);

    const formats::RawImage img{counting(formats::kScreenPixels)};
    const auto iback = formats::readRawImage(formats::rawImageBytes(img));
    ASSERT_TRUE(iback) << iback.fault().what;
    EXPECT_EQ(iback.value().pixels, img.pixels);
}

TEST(PngFile, WrittenPictureDecodesToTheSamePixels) {
    const int w = 5, h = 3;
    const Bytes rgb = counting(std::size_t(w) * h * 3, 40);
    const std::string path = (testsupport::scratchDir() / "p.png").string();
    ASSERT_TRUE(formats::writePngFile(path, w, h, rgb.data()));
    const auto file = formats::readFile(path);
    ASSERT_TRUE(file);
    const auto back = formats::readPng(*file);
    ASSERT_TRUE(back) << back.fault().what;
    EXPECT_EQ(back.value().width, w);
    EXPECT_EQ(back.value().height, h);
    EXPECT_EQ(back.value().rgb, rgb);
    // Column 1 of row 2 starts at byte (2 * 5 + 1) * 3 = 33, and the bytes count from 40, so the
    // pixel is 73, 74, 75, packed with red highest. Column 2 of row 1 would start at byte 21, so
    // swapped arguments show here.
    EXPECT_EQ(back.value().at(1, 2), (40u + 33u) << 16 | (40u + 34u) << 8 | (40u + 35u));

    // Forty bytes hold the 8-byte signature, the 25-byte header chunk and 7 bytes of the next
    // chunk: the header is whole, but the picture is not.
    EXPECT_FALSE(formats::readPng(Bytes(file->begin(), file->begin() + 40)));
    EXPECT_FALSE(formats::readPng(formats::fontBytes(font3x5())));
    EXPECT_FALSE(formats::writePngFile("/nonexistent/p.png", w, h, rgb.data()));
}

TEST(PngFile, IndexedPictureKeepsItsIndicesTableAndTransparency) {
    formats::IndexedImage image;
    image.width = 7;
    image.height = 3;
    image.indices = {0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 2, 2, 2, 2, 2, 2, 2};
    image.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0},    {0, 0, 255},
                     {1, 2, 3}, {9, 9, 9},   {250, 251, 252}};
    // Two alpha values for seven colours: a PNG's transparency table may be shorter than its
    // colour table, and the colours past its end are opaque. The comparison below wants the same
    // two values back, not a list filled up to seven.
    image.alpha = {0, 128};
    const std::string path = (testsupport::scratchDir() / "i.png").string();
    ASSERT_TRUE(formats::writeIndexedPngFile(path, image));
    const auto back = formats::readPngPicture(*formats::readFile(path));
    ASSERT_TRUE(back) << back.fault().what;
    ASSERT_TRUE(back.value().indexed);
    EXPECT_EQ(back.value().image.width, 7);
    EXPECT_EQ(back.value().image.height, 3);
    EXPECT_EQ(back.value().image.indices, image.indices);
    EXPECT_EQ(back.value().image.palette, image.palette);
    EXPECT_EQ(back.value().image.alpha, image.alpha);
    EXPECT_FALSE(back.value().ppu);

    // An index past the table is refused rather than written.
    image.indices[20] = 7;
    EXPECT_FALSE(formats::writeIndexedPngFile(path, image));
}

TEST(PngFile, RgbPicturesReadAsRgbaWithTheirPixelShape) {
    const Bytes rgb = counting(4 * 2 * 3, 100);
    const std::string path = (testsupport::scratchDir() / "r.png").string();
    ASSERT_TRUE(formats::writePngFile(path, 4, 2, rgb.data(), formats::PixelsPerUnit{6, 5}));
    auto back = formats::readPngPicture(*formats::readFile(path));
    ASSERT_TRUE(back) << back.fault().what;
    EXPECT_FALSE(back.value().indexed);
    ASSERT_TRUE(back.value().ppu);
    EXPECT_EQ(back.value().ppu->across, 6u);
    EXPECT_EQ(back.value().ppu->down, 5u);
    ASSERT_EQ(back.value().rgba.size(), 4u * 2 * 4);
    // Pixel i starts at byte 3 * i in what was written and at 4 * i in what is read. For i = 2,
    // bytes 6 to 8 (106, 107, 108) must stand at 8 to 10, with an alpha of 255 added at 11.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Bytes(back.value().rgba.begin() + long(4 * i),
                        back.value().rgba.begin() + long(4 * i + 3)),
                  Bytes(rgb.begin() + long(3 * i), rgb.begin() + long(3 * i + 3)));
        EXPECT_EQ(back.value().rgba[4 * i + 3], 255);
    }

    // The first pixel is fully transparent but still has a colour: 1, 2, 3 must come back as
    // written, not cleared or multiplied by the alpha of 0.
    const Bytes rgba = {1, 2, 3, 0, 4, 5, 6, 200};
    ASSERT_TRUE(formats::writeRgbaPngFile(path, 2, 1, rgba.data()));
    back = formats::readPngPicture(*formats::readFile(path));
    ASSERT_TRUE(back) << back.fault().what;
    EXPECT_EQ(back.value().rgba, rgba);
}

TEST(PngFile, APictureCutShortIsRefusedAtTheEndOfWhatItHolds) {
    const Bytes rgb = counting(30 * 20 * 3, 7);
    const std::string path = (testsupport::scratchDir() / "c.png").string();
    ASSERT_TRUE(formats::writePngFile(path, 30, 20, rgb.data()));
    const Bytes file = *formats::readFile(path);
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the
    // chunk before it. The fault's offset is then the length of what is left.
    const Bytes cut(file.begin(), file.begin() + long(file.size() - 20));
    const auto read = formats::readPngPicture(cut);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().offset, cut.size());
    EXPECT_EQ(read.fault().what, "PNG cannot be decoded: the file ends early");
    const auto notPng = formats::readPngPicture(formats::fontBytes(font3x5()));
    ASSERT_FALSE(notPng);
    EXPECT_EQ(notPng.fault().offset, 0u);
    EXPECT_EQ(notPng.fault().what, "not a PNG: no PNG signature");
}

TEST(PngFile, AChunkBeforeTheHeaderIsRefusedAsTheHeaderReaderRefusesIt) {
    const Bytes rgb = counting(2 * 2 * 3, 1);
    const std::string path = (testsupport::scratchDir() / "h.png").string();
    ASSERT_TRUE(formats::writePngFile(path, 2, 2, rgb.data()));
    const Bytes file = *formats::readFile(path);
    // A private ancillary chunk, whole and with its CRC, between the signature and IHDR:
    // libpng would read past it, but PNG wants IHDR first.
    Bytes chunk = {0, 0, 0, 1, 'p', 'r', 'V', 't', 0};
    // A chunk's CRC covers its type and data but not its length, hence the start at byte 4 and the
    // count of 5. PNG stores numbers high byte first, so the loop below goes from the top byte
    // down.
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, 5));
    for (int k = 3; k >= 0; --k) chunk.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
    Bytes moved(file.begin(), file.begin() + 8);
    moved.insert(moved.end(), chunk.begin(), chunk.end());
    moved.insert(moved.end(), file.begin() + 8, file.end());
    // The untouched file must read, so that the refusal below can come only from the chunk put in
    // at offset 8, which is also where the fault is reported.
    ASSERT_TRUE(formats::readPngPicture(file));
    const auto read = formats::readPngPicture(moved);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().offset, 8u);
    EXPECT_EQ(read.fault().what, "not a PNG: no header chunk (IHDR) after the signature");
}

TEST(PaletteLevels, SixBitLevelsShowAsEightBitAndComeBackUnchanged) {
    EXPECT_EQ(formats::eightBitLevel(0), 0);
    EXPECT_EQ(formats::eightBitLevel(1), 4);
    // Four times the level would give 128 here and 252 for 63. The expected 130 and 255 spread the
    // levels over the whole eight-bit range, so full brightness stays full.
    EXPECT_EQ(formats::eightBitLevel(32), 130);
    EXPECT_EQ(formats::eightBitLevel(63), 255);
    for (int v = 0; v <= 63; ++v)
        EXPECT_EQ(formats::sixBitLevel(formats::eightBitLevel(std::uint8_t(v))), v) << v;
    // Between two levels the nearer is taken: 127 stands at 31.4 of 63, 128 at 31.6.
    EXPECT_EQ(formats::sixBitLevel(127), 31);
    EXPECT_EQ(formats::sixBitLevel(128), 32);
    EXPECT_EQ(formats::sixBitLevel(255), 63);
}

// ---- Broken files -------------------------------------------------------------------------

using formats_test::Broken;
using formats_test::BrokenFile;
using formats_test::cut;
using formats_test::faultOf;
using formats_test::Reader;

// These four give the readers one common form, bytes in and fault out, so that kBroken can hold
// them in one column. They stay above the table because objects at this level are initialised in
// the order they are defined.
const Reader kFont = [](std::span<const std::uint8_t> f) { return faultOf(formats::readFont(f)); };
const Reader kScreen = [](std::span<const std::uint8_t> f) {
    return faultOf(formats::readScreen(f));
};
const Reader kRawPalette = [](std::span<const std::uint8_t> f) {
    return faultOf(formats::readRawPalette(f));
};
const Reader kRawImage = [](std::span<const std::uint8_t> f) {
    return faultOf(formats::readRawImage(f));
};

// The bytes of a font file with the given sizes, with glyphs made to fit the new cell and the six
// valid colours of font3x5 kept. The sizes are not checked here, so the table can ask for 0 or -2
// and leave the refusal to readFont.
Bytes font(int sizeX, int sizeY) {
    formats::Font f = font3x5();
    f.sizeX = static_cast<std::int16_t>(sizeX);
    f.sizeY = static_cast<std::int16_t>(sizeY);
    const std::size_t cell = f.cellBytes();
    f.glyphs.assign(256 * cell, 1);
    return formats::fontBytes(f);
}
// Changes a copy and hands it back, so calls can be nested inside a table row. at() throws when
// the offset lies outside the file, so a mistaken row cannot write past the end.
Bytes with(Bytes b, std::size_t at, std::uint8_t v) {
    b.at(at) = v;
    return b;
}
Bytes plus(Bytes b, std::size_t n) {
    b.resize(b.size() + n, 0);
    return b;
}

// Each row gives a name, a reader, the file's bytes, the offset of the first fault and its words.
// A short file is faulted at its own length, a bad value at its field, and extra bytes where the
// file should have ended. FontLargestCellIsFine is cut on purpose: 127 x 1 needs 256 * 127 =
// 32,512 glyph bytes and 10 - 4 = 6 are there, so the fault of 32,506 missing bytes shows that the
// size itself was accepted.
const Broken kBroken[] = {
    {"FontHeaderCutShort", kFont, Bytes{8, 0, 14}, 3, "header ends 1 byte short"},
    {"FontZeroSizeX", kFont, font(0, 8), 0, "SizeX 0 is below 1"},
    {"FontNegativeSizeY", kFont, font(8, -2), 2, "SizeY -2 is below 1"},
    {"FontCellOver127", kFont, font(8, 16), 0, "cell of 128 pixels is over 127"},
    {"FontLargestCellIsFine", kFont, cut(font(127, 1), 10), 10, "glyphs end 32506 bytes short"},
    {"FontGlyphsCutShort", kFont, cut(font(3, 5), 4 + 255 * 15), 3829, "glyphs end 15 bytes short"},
    {"FontColoursCutShort", kFont, cut(font(3, 5), 3860), 3860, "colours end 2 bytes short"},
    {"FontLevelOver63", kFont, with(font(3, 5), 3844 + 17, 64), 3861, "level 64 is over 63"},
    {"FontBytesAfterColours", kFont, plus(font(3, 5), 3), 3862, "3 bytes after the colours"},
    {"ScreenColoursCutShort", kScreen, Bytes(700, 1), 700, "colours end 65 bytes short"},
    {"ScreenLevelOver63", kScreen, with(formats::screenBytes(screen()), 764, 255), 764,
     "level 255 is over 63"},
    {"ScreenPixelsCutShort", kScreen, cut(formats::screenBytes(screen()), 64764), 64764,
     "pixels end 1 byte short"},
    {"ScreenBytesAfterPixels", kScreen, plus(formats::screenBytes(screen()), 1), 64765,
     "1 byte after the pixels"},
    {"RawPaletteCutShort", kRawPalette, Bytes(762, 0), 762, "colours end 3 bytes short"},
    {"RawPaletteLevelOver63", kRawPalette, with(Bytes(765, 0), 4, 99), 4, "level 99 is over 63"},
    {"RawPaletteBytesAfter", kRawPalette, Bytes(768, 0), 765, "3 bytes after the colours"},
    {"RawImageCutShort", kRawImage, Bytes(63999, 0), 63999, "pixels end 1 byte short"},
    {"RawImageBytesAfter", kRawImage, Bytes(64002, 0), 64000, "2 bytes after the pixels"},
};

INSTANTIATE_TEST_SUITE_P(PictureFiles, BrokenFile, testing::ValuesIn(kBroken),
                         formats_test::brokenName);

} // namespace
