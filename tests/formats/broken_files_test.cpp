// Broken sprite, palette and WAV files, one fault each: the first fault a strict reader
// names, with its byte offset and its text.
#include "broken_case.h"

#include <formats/bytes.h>
#include <formats/palette.h>
#include <formats/sprite.h>
#include <formats/wav.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace formats_test;

// The sprite header is 12 bytes, the magic, SizeX and SizeY, with no frame count in it, so the
// count is bound into the reader. It is captured by value because the lambda outlives this call.
Reader spriteOf(unsigned frames) {
    return [frames](std::span<const std::uint8_t> f) {
        return faultOf(formats::readSprite(f, frames));
    };
}
// The three readers stand above kBroken because objects at namespace scope in one file are
// initialised in order and the table copies them.
const Reader kSprite = spriteOf(1);
const Reader kPalette = [](std::span<const std::uint8_t> f) {
    return faultOf(formats::readPalette(f));
};
const Reader kWav = [](std::span<const std::uint8_t> f) { return faultOf(formats::readWav(f)); };

// `pixels` is given apart from the sizes so that the two can disagree: sprite(3, 3, 8) has 8
// pixels where one frame needs 9.
Bytes sprite(int sizeX, int sizeY, std::size_t pixels) {
    return formats::spriteBytes(
        {static_cast<std::int16_t>(sizeX), static_cast<std::int16_t>(sizeY), Bytes(pixels, 1)});
}

// `n` records of three levels, then the terminator; cut(colours(2), 6) keeps the two records and
// drops the terminator.
Bytes colours(int n) {
    return formats::paletteBytes(std::vector<formats::Rgb>(std::size_t(n), formats::Rgb{1, 2, 3}));
}

// Four 16-bit stereo frames at 44.1 kHz.
Bytes wav() {
    // A 44-byte header and 16 data bytes make 60, so the right RIFF size is 60 - 8 = 52 and the
    // byte rate 44100 * 4 = 176400.
    return formats::wavBytes({44100, 2, 16}, Bytes(16, 9));
}

// `b` with bytes set from `at` on.
Bytes with(Bytes b, std::size_t at, const Bytes &set) {
    // Overwrites in place and never grows the file: `at` plus the size of `set` must stay within
    // `b`.
    std::copy(set.begin(), set.end(), b.begin() + static_cast<long>(at));
    return b;
}
Bytes with16(Bytes b, std::size_t at, std::uint32_t v) {
    // at() is asked for the last byte to be written, so an offset that runs past the end throws
    // instead of writing outside the vector.
    formats::putLe16(&b.at(at + 1) - 1, v);
    return b;
}
Bytes with32(Bytes b, std::size_t at, std::uint32_t v) {
    formats::putLe32(&b.at(at + 3) - 3, v);
    return b;
}
Bytes plus(Bytes b, const Bytes &more) {
    b.insert(b.end(), more.begin(), more.end());
    return b;
}

TEST_P(BrokenFile, NamesItsFirstFault) {
    const Broken &c = GetParam();
    const auto fault = c.read(c.file);
    // Has to be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(fault) << "read without a fault";
    EXPECT_EQ(fault->offset, c.offset);
    EXPECT_EQ(fault->what, c.what);
}

// Offsets are counted from the file's start. A cut file is faulted at its end: two 2x3 frames need
// 12 pixels, 8 are there, so the fault is at 12 + 8 = 20, 4 bytes short. A wrong magic or tag is
// faulted at its first differing byte, so "RIFX" gives 3, and a bad field at its start. Two frames
// of 128x256 make 65536 bytes, one over the limit, though each alone would fit.
const Broken kBroken[] = {
    // Sprites.
    {"SpriteEmpty", kSprite, {}, 0, "header ends 12 bytes short"},
    {"SpriteMagicCutShort", kSprite, Bytes{'P', 'E', 'L', 'A', 'N', 'D', 'R'}, 7,
     "header ends 5 bytes short"},
    {"SpriteMagicLastLetter", kSprite, with(sprite(2, 2, 4), 7, {'y'}), 7,
     R"(wrong magic "PELANDRy" (expected "PELANDRY"))"},
    {"SpriteMagicUnprintable", kSprite, with(sprite(2, 2, 4), 0, {0xE9, '"'}), 0,
     R"(wrong magic "\xE9\"LANDRY" (expected "PELANDRY"))"},
    {"SpriteNegativeSizeX", kSprite, sprite(-5, 2, 10), 8, "SizeX -5 is below 1"},
    {"SpriteZeroSizeY", kSprite, sprite(2, 0, 0), 10, "SizeY 0 is below 1"},
    {"SpriteFrameOver64K", kSprite, sprite(256, 256, 65536), 8,
     "frame block of 65536 bytes is over 65535"},
    {"SpriteFramesOver64K", spriteOf(2), sprite(128, 256, 65536), 8,
     "frame block of 65536 bytes is over 65535"},
    {"SpriteSecondFrameCutShort", spriteOf(2), sprite(2, 3, 8), 20,
     "frame block ends 4 bytes short"},
    {"SpriteOneByteShort", kSprite, sprite(3, 3, 8), 20, "frame block ends 1 byte short"},
    // Palettes.
    {"PaletteLevelOver63", kPalette, with(colours(4), 7, {64}), 7, "level 64 is over 63"},
    {"PaletteLevelInTerminator", kPalette, Bytes{1, 2, 3, 70, 255, 255}, 3, "level 70 is over 63"},
    {"PaletteEmpty", kPalette, {}, 0, "no terminating record"},
    {"PaletteNoTerminator", kPalette, cut(colours(2), 6), 6, "no terminating record"},
    {"PaletteTerminatorCutOff", kPalette, Bytes{1, 2, 3, 255, 255}, 5, "no terminating record"},
    {"Palette257Colours", kPalette, colours(257), 768, "more than 256 colours"},
    // WAVs.
    {"WavHeaderCutShort", kWav, cut(wav(), 43), 43, "header ends 1 byte short"},
    {"WavRiffTag", kWav, with(wav(), 3, {'X'}), 3, R"(wrong tag "RIFX" (expected "RIFF"))"},
    {"WavWaveTag", kWav, with(wav(), 8, {'w'}), 8, R"(wrong tag "wAVE" (expected "WAVE"))"},
    {"WavFmtTag", kWav, with(wav(), 15, {0}), 15, R"(wrong tag "fmt\x00" (expected "fmt "))"},
    {"WavFmtSize", kWav, with32(wav(), 16, 18), 16, "fmt size 18 (expected 16)"},
    {"WavExtensible", kWav, with16(wav(), 20, 0xFFFE), 20, "format tag 65534 (expected 1)"},
    {"WavThreeChannels", kWav, with16(wav(), 22, 3), 22, "channel count 3 (expected 1 or 2)"},
    {"WavRateZero", kWav, with32(wav(), 24, 0), 24, "rate 0 (expected above 0)"},
    {"WavByteRate", kWav, with32(wav(), 28, 88200), 28, "byte rate 88200 (expected 176400)"},
    {"WavBlockAlign", kWav, with16(wav(), 32, 2), 32, "block align 2 (expected 4)"},
    {"WavBits", kWav, with16(wav(), 34, 24), 34, "bits 24 (expected 8 or 16)"},
    {"WavDataTag", kWav, with(wav(), 36, {'L', 'I', 'S', 'T'}), 36,
     R"(wrong tag "LIST" (expected "data"))"},
    {"WavUnfinished", kWav, with32(wav(), 40, 0xFFFFFFFF), 40,
     "data size unset (file never finished)"},
    {"WavPartFrame", kWav, with32(wav(), 40, 6), 40,
     "data size 6 is not a whole number of 4-byte frames"},
    {"WavRiffSize", kWav, with32(wav(), 4, 40), 4, "RIFF size 40 (expected 52)"},
    {"WavDataCutShort", kWav, cut(wav(), 57), 57, "data chunk ends 3 bytes short"},
    {"WavPadByteMissing", kWav, cut(formats::wavBytes({8000, 1, 8}, Bytes(3, 1)), 47), 47,
     "data chunk ends 1 byte short"},
    {"WavBytesAfterData", kWav, plus(wav(), {0, 0}), 60, "2 bytes after the data chunk"},
};

// brokenName turns each case's name into the test's suffix, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, BrokenFile, testing::ValuesIn(kBroken), brokenName);

} // namespace
