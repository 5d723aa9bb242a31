// Every writer's output read back by its reader: sprites of several frames, palettes short
// and full, WAVs of each sample form in memory and streamed into a file.
#include <formats/file.h>
#include <formats/palette.h>
#include <formats/sprite.h>
#include <formats/wav.h>

#include <gtest/gtest.h>
#include <support/scratch.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// n bytes counting from `from`, wrapping at 256.
Bytes counting(std::size_t n, int from = 1) {
    Bytes v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(from + i);
    return v;
}

// A file in the test's scratch folder, removed with it when the test ends.
std::string scratchPath(const std::string &name) {
    return (testsupport::scratchDir() / name).string();
}

TEST(SpriteFile, HeaderFieldsAtTheirOffsetsAndFramesReadBack) {
    // 300 columns: the high byte of SizeX shows; three frames, all counted differently.
    const formats::Sprite s{300, 2, counting(300 * 2 * 3)};
    const Bytes file = formats::spriteBytes(s);
    // The header is an eight-byte tag and two 16-bit sizes, low byte first: 300 is 0x012C, stored
    // as 2C 01. The frames follow with nothing between them, 600 bytes each.
    ASSERT_EQ(file.size(), 12u + 1800u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "PELANDRY");
    EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 12), (Bytes{0x2C, 0x01, 0x02, 0x00}));

    const auto all = formats::readSprite(file, 3);
    ASSERT_TRUE(all) << all.fault().what;
    EXPECT_EQ(all.value().sizeX, 300);
    EXPECT_EQ(all.value().sizeY, 2);
    EXPECT_EQ(all.value().pixels, s.pixels);
    EXPECT_EQ(all.value().frames(), 3u);
    // The arguments are column, row and frame: two frames of 600 bytes, one row of 300 and one
    // column make offset 1501.
    EXPECT_EQ(all.value().at(1, 1, 2), s.pixels[2 * 600 + 300 + 1]);

    // Fewer frames than the file holds: the rest is ignored, as the toolkit does.
    const auto first = formats::readSprite(file);
    ASSERT_TRUE(first);
    // Without a frame count the reader takes one frame, here the first 300 * 2 = 600 bytes.
    EXPECT_EQ(first.value().pixels, Bytes(s.pixels.begin(), s.pixels.begin() + 600));
}

TEST(SpriteFile, LargestBlockReadsAndTheFileHelperWritesTheSameBytes) {
    // 255 x 257 = 65,535 bytes, the most one sprite may hold.
    const formats::Sprite s{255, 257, counting(65535)};
    const std::string path = scratchPath("largest.spr");
    ASSERT_TRUE(formats::writeSpriteFile(path, s));
    const auto file = formats::readFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, formats::spriteBytes(s));
    const auto back = formats::readSprite(*file);
    ASSERT_TRUE(back) << back.fault().what;
    EXPECT_EQ(back.value().pixels, s.pixels);
}

TEST(PaletteFile, FullTableIs771BytesAndReadsBack) {
    std::vector<formats::Rgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back({std::uint8_t(i % 64), std::uint8_t(63 - i % 64), std::uint8_t(i / 4)});
    const Bytes file = formats::paletteBytes(colours);
    // 256 records of three bytes and a closing record of three more make 771. Colour 1 is 1, 63 -
    // 1 and 1 / 4, which gives the 1, 62, 0 expected at offset 3.
    ASSERT_EQ(file.size(), 771u);
    EXPECT_EQ(Bytes(file.begin() + 3, file.begin() + 6), (Bytes{1, 62, 0}));
    EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{255, 255, 255}));

    const auto pal = formats::readPalette(file);
    ASSERT_TRUE(pal) << pal.fault().what;
    ASSERT_EQ(pal.value().colours.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(pal.value().colours[i].r, colours[i].r) << i;
        EXPECT_EQ(pal.value().colours[i].g, colours[i].g) << i;
        EXPECT_EQ(pal.value().colours[i].b, colours[i].b) << i;
    }
    // The closing record written here has red 255, so it only ends the table and does not count as
    // one more colour.
    EXPECT_FALSE(pal.value().appliedAsColour());
}

TEST(PaletteFile, TerminatingRecordIsKeptAsItStandsAndWhatFollowsIsIgnored) {
    // The loader still sets a terminating record whose red is not 255.
    const auto pal = formats::readPalette(Bytes{1, 2, 3, 10, 255, 0, 70, 70, 70});
    ASSERT_TRUE(pal) << pal.fault().what;
    ASSERT_EQ(pal.value().colours.size(), 1u);
    EXPECT_EQ(pal.value().colours[0].b, 3);
    EXPECT_EQ(pal.value().terminator.r, 10);
    EXPECT_EQ(pal.value().terminator.g, 255);
    EXPECT_EQ(pal.value().terminator.b, 0);
    EXPECT_TRUE(pal.value().appliedAsColour());

    // With no colours only the closing record is left, and that reads back as a valid, empty
    // palette rather than a fault.
    const auto none = formats::readPalette(formats::paletteBytes({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().colours.empty());
}

struct WavCase {
    const char *name;
    formats::WavFormat format;
    std::size_t sampleBytes;
    std::size_t fileBytes; // with the pad byte of odd data
};

// GoogleTest finds this by the type of its argument and prints the case's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const WavCase &c, std::ostream *os) {
    *os << c.name;
}

class WavRoundTrip : public testing::TestWithParam<WavCase> {};

TEST_P(WavRoundTrip, InMemoryAndStreamedFilesAreTheSameAndReadBack) {
    const WavCase &c = GetParam();
    const Bytes samples = counting(c.sampleBytes, 0x70);
    const Bytes file = formats::wavBytes(c.format, samples);
    // The header takes 44 bytes, and data of odd length gets one pad byte: 33 samples of Mono8Odd
    // make 44 + 33 + 1 = 78.
    ASSERT_EQ(file.size(), c.fileBytes);

    const auto wav = formats::readWav(file);
    ASSERT_TRUE(wav) << wav.fault().what;
    EXPECT_EQ(wav.value().format.rate, c.format.rate);
    EXPECT_EQ(wav.value().format.channels, c.format.channels);
    EXPECT_EQ(wav.value().format.bits, c.format.bits);
    // For Mono8Odd this also shows that the pad byte is not handed back as a 34th sample.
    EXPECT_EQ(wav.value().samples, samples);

    // Streamed in uneven pieces, the file ends up the same.
    const std::string path = scratchPath(std::string(c.name) + ".wav");
    {
        formats::WavFileWriter w;
        ASSERT_TRUE(w.open(path, c.format));
        // Seven bytes fit neither a 16-bit sample nor a stereo frame, so pieces end in the middle
        // of one: 400 bytes go as 57 pieces of 7 and one of 1. The min is needed because subspan
        // must not reach past the end. Mono16 has no samples, so nothing is appended and the file
        // is the header alone.
        for (std::size_t at = 0; at < samples.size(); at += 7)
            ASSERT_TRUE(w.append(
                std::span(samples).subspan(at, std::min<std::size_t>(7, samples.size() - at))));
        ASSERT_TRUE(w.finish());
        // After finish() the writer is closed and append must refuse, even for Mono16, where the
        // piece offered is empty.
        EXPECT_FALSE(w.isOpen());
        EXPECT_FALSE(w.append(samples));
    }
    const auto streamed = formats::readFile(path);
    ASSERT_TRUE(streamed);
    EXPECT_EQ(*streamed, file);
}

INSTANTIATE_TEST_SUITE_P(Forms, WavRoundTrip,
                         testing::Values(WavCase{"Stereo16", {44100, 2, 16}, 400, 444},
                                         WavCase{"Mono8Odd", {11025, 1, 8}, 33, 78},
                                         WavCase{"Stereo8", {22050, 2, 8}, 40, 84},
                                         WavCase{"Mono16", {8000, 1, 16}, 0, 44}),
                         [](const testing::TestParamInfo<WavCase> &i) { return i.param.name; });

TEST(WavFile, HeaderOfCdSound) {
    const Bytes file = formats::wavBytes({44100, 2, 16}, Bytes(8, 0));
    // Numbers stand low byte first. The RIFF size is 44, the 36 header bytes after that field plus
    // 8 of data. 44 AC is the rate of 44,100, and 10 B1 02 00 is 176,400 bytes a second, which is
    // the rate times the 4 bytes of a stereo 16-bit frame.
    const Bytes expected = {'R', 'I', 'F',  'F',  44,  0,   0,    0,    'W', 'A', 'V',
                            'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                            2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1, 2,   0,   4,
                            0,   16,  0,    'd',  'a', 't', 'a',  8,    0,   0,   0};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 44), expected);
}

TEST(WavFile, WriterLeftUnfinishedIsFinishedWhenItGoesAndRefusesOtherForms) {
    const std::string path = scratchPath("unfinished.wav");
    {
        // No finish() is called: the writer going out of scope has to complete the file. Three
        // bytes of 8-bit sound are odd in number, so the data size must be right for exactly three
        // to come back.
        formats::WavFileWriter w;
        ASSERT_TRUE(w.open(path, {8000, 1, 8}));
        ASSERT_TRUE(w.append(Bytes{1, 2, 3}));
    }
    const auto file = formats::readFile(path);
    std::filesystem::remove(path); // the refused forms below must not make the file again
    ASSERT_TRUE(file);
    const auto wav = formats::readWav(*file);
    ASSERT_TRUE(wav) << wav.fault().what;
    EXPECT_EQ(wav.value().samples, (Bytes{1, 2, 3}));

    formats::WavFileWriter w;
    // In turn 24 bits, three channels and a rate of 0 are refused. The path was removed above, so
    // its absence afterwards shows that open leaves no file behind when it refuses a form.
    for (const formats::WavFormat f :
         {formats::WavFormat{44100, 2, 24}, formats::WavFormat{44100, 3, 16},
          formats::WavFormat{0, 2, 16}})
        EXPECT_FALSE(w.open(path, f)) << f.channels << " " << f.bits << " " << f.rate;
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
