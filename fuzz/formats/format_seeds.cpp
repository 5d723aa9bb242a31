// format_seeds DIR FORMAT: the seed corpus of fuzz_read_FORMAT, written through formats/: files
// the reader takes, of several shapes, and a file for each fault it finds, one field broken
// or the file cut or lengthened.
#include "seeds.h"

#include <formats/bytes.h>
#include <formats/file.h>
#include <formats/font.h>
#include <formats/mod.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>
#include <formats/wav.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps the first n bytes. b comes by value here and in the helpers below, so one good file can
// serve for many broken seeds. n must not pass b.size(), or resize would lengthen the file with
// zeros instead.
Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

// The added bytes are 7s, not zeros.
Bytes longer(Bytes b, std::size_t extra) {
    b.insert(b.end(), extra, 7);
    return b;
}

// Nothing checks `at`: it must be below b.size(), so the base file has to be long enough for the
// field that is broken.
Bytes with(Bytes b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
}

// Overwrites the two bytes from `at` on, low byte first; both must lie inside b. A negative size
// is given as its bit pattern: 0xFFFB reads back as -5.
Bytes with16(Bytes b, std::size_t at, std::uint32_t v) {
    formats::putLe16(b.data() + at, v);
    return b;
}

// The same for a four-byte field, as the WAV header's sizes and rates are.
Bytes with32(Bytes b, std::size_t at, std::uint32_t v) {
    formats::putLe32(b.data() + at, v);
    return b;
}

// n pixels, every fifth one 0, the others counting through the colours by sevens.
Bytes pixels(std::size_t n) {
    Bytes p(n);
    // The others run from 1 to 255, so 0 shows up only at multiples of five: the row starts 0, 8,
    // 15, 22, 29, 0, 43.
    for (std::size_t i = 0; i < n; ++i)
        p[i] = i % 5 ? static_cast<std::uint8_t>(1 + (i * 7) % 255) : 0;
    return p;
}

// A colour whose three levels stay within 0-63 for any i, so that a level fault comes only from a
// byte set afterwards. Example: i = 70 gives 6, 57, 21.
formats::Rgb level(std::size_t i) {
    return {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64), 21};
}

// The product is taken in std::size_t from its first factor on. The sizes must fit a signed 16-bit
// field.
Bytes sprite(int w, int h, int frames) {
    return formats::spriteBytes({static_cast<std::int16_t>(w), static_cast<std::int16_t>(h),
                                 pixels(std::size_t(w) * h * frames)});
}

// 255 x 257 is 65,535 bytes, just kMaxSpriteBlock, and 256 x 256 is one byte more. `small` has a
// 12-byte header and frames of 200 bytes, so the cut at 100 leaves 88 bytes of the first frame.
// Offsets 8 and 10 are SizeX and SizeY.
std::vector<fuzz::Seed> spriteSeeds() {
    const Bytes small = sprite(20, 10, 3);
    return {{"one_frame", sprite(16, 8, 1)},
            {"three_frames", small},
            {"full_block", sprite(255, 257, 1)},
            {"over_block", sprite(256, 256, 1)},
            {"one_pixel_and_more", longer(sprite(1, 1, 1), 9)},
            {"header_only", cut(small, 12)},
            {"header_cut", cut(small, 7)},
            {"cut_in_frame", cut(small, 100)},
            {"wrong_magic", with(small, 3, 'x')},
            {"size_x_0", with16(small, 8, 0)},
            {"size_y_negative", with16(small, 10, 0xFFFB)}};
}

// n may pass 256: paletteSeeds asks for 300 colours to get a file with too many.
Bytes palette(std::size_t n) {
    std::vector<formats::Rgb> c(n);
    for (std::size_t i = 0; i < n; ++i) c[i] = level(i);
    return formats::paletteBytes(c);
}

// Five records fill bytes 0-14, so the end mark starts at offset 15, and the seeds that change
// bytes 15-17 reshape the mark itself. Offset 4 is the green of the second record, where 64 is one
// above the highest level.
std::vector<fuzz::Seed> paletteSeeds() {
    const Bytes five = palette(5);
    return {{"full", palette(256)},
            {"empty", palette(0)},
            {"five", five},
            {"end_in_green", with(with(five, 15, 10), 17, 0)},
            {"end_in_blue_then_more", longer(with(with(five, 15, 1), 16, 2), 30)},
            {"level_64", with(five, 4, 64)},
            {"no_end", cut(five, 16)},
            {"too_many", cut(palette(300), 300 * 3)}};
}

Bytes font(int w, int h) {
    formats::Font f{static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), {}, {}};
    // cellBytes works from the two sizes, so they are set before the glyphs are made: one cell for
    // each of 256 characters.
    f.glyphs = pixels(256 * f.cellBytes());
    for (std::size_t k = 0; k < f.colours.size(); ++k) f.colours[k] = level(k * 11);
    return formats::fontBytes(f);
}

// 127 x 1 and 8 x 16 give cells of 127 and 128 pixels, either side of a boundary. The colours end
// the file, so taking off 5 bytes cuts into them, and the byte 2 from the end is the last colour's
// green.
std::vector<fuzz::Seed> fontSeeds() {
    const Bytes f = font(8, 8);
    return {{"8x8", f},
            {"127x1", font(127, 1)},
            {"1x1", font(1, 1)},
            {"cell_128", font(8, 16)},
            {"size_y_0", with16(f, 2, 0)},
            {"header_cut", cut(f, 3)},
            {"glyphs_cut", cut(f, 1000)},
            {"colours_cut", cut(f, f.size() - 5)},
            {"level_64", with(f, f.size() - 2, 64)},
            {"after_colours", longer(f, 3)}};
}

Bytes screen() {
    formats::Screen s;
    for (std::size_t k = 0; k < s.colours.size(); ++k) s.colours[k] = level(k);
    s.pixels = pixels(formats::kScreenPixels);
    return formats::screenBytes(s);
}

Bytes rawPalette() {
    formats::RawPalette p;
    // Starts at 1 because entry 0 has no place in the file.
    for (std::size_t e = 1; e < p.byEntry.size(); ++e) p.byEntry[e] = level(e * 3);
    return formats::rawPaletteBytes(p);
}

// The colours take bytes 0-764. Offset 700 is 233 x 3 + 1, the green of colour 233; 400 bytes end
// one byte into colour 133; 765 + 3200 leaves ten whole rows of pixels.
std::vector<fuzz::Seed> screenSeeds() {
    const Bytes s = screen();
    return {{"screen", s},
            {"level_64", with(s, 700, 64)},
            {"colours_cut", cut(s, 400)},
            {"pixels_cut", cut(s, 765 + 3200)},
            {"after_pixels", longer(s, 1)}};
}

// Byte 0 is the red of colour 255, which comes first in the file. A cut to 764 bytes takes only
// the blue of colour 1, the last record.
std::vector<fuzz::Seed> rawPaletteSeeds() {
    const Bytes p = rawPalette();
    return {{"raw_palette", p},
            {"level_255", with(p, 0, 255)},
            {"cut", cut(p, 764)},
            {"after_colours", longer(p, 2)}};
}

// One row too few and one too many: both lengths are still multiples of 320, so only the exact
// size tells them from a good file.
std::vector<fuzz::Seed> rawImageSeeds() {
    const Bytes i = formats::rawImageBytes({pixels(formats::kScreenPixels)});
    return {{"raw_image", i}, {"cut", cut(i, 64000 - 320)}, {"longer", longer(i, 320)}};
}

// Counts in frames, so the data always ends on a whole frame; 33 frames of 8-bit mono make 33
// bytes, which need the pad byte.
Bytes wav(std::uint32_t rate, int channels, int bits, std::size_t frames) {
    const formats::WavFormat f{rate, channels, bits};
    return formats::wavBytes(f, pixels(frames * static_cast<std::size_t>(f.blockAlign())));
}

// `w` has 4-byte frames and 200 data bytes, 244 bytes in all. Its true byte rate is 52,000 and its
// RIFF size 236, so the values set here contradict the other fields. A data size of 198 is 49 and
// a half frames, and 0xFFFFFFFF is what WavFileWriter leaves there until finish.
std::vector<fuzz::Seed> wavSeeds() {
    const Bytes w = wav(13000, 2, 16, 50);
    return {{"stereo_16", w},
            {"mono_8_odd", wav(8000, 1, 8, 33)},
            {"mono_16", wav(44100, 1, 16, 20)},
            {"empty", wav(22050, 2, 8, 0)},
            {"riff_tag", with(w, 2, 'G')},
            {"wave_tag", with(w, 8, 'v')},
            {"fmt_tag", with(w, 14, 'T')},
            {"fmt_size_18", with32(w, 16, 18)},
            {"format_tag_3", with16(w, 20, 3)},
            {"channels_6", with16(w, 22, 6)},
            {"rate_0", with32(w, 24, 0)},
            {"byte_rate", with32(w, 28, 12345)},
            {"block_align", with16(w, 32, 2)},
            {"bits_24", with16(w, 34, 24)},
            {"data_tag", with(w, 36, 'D')},
            {"data_size_unset", with32(w, 40, 0xFFFFFFFF)},
            {"data_size_half_frame", with32(w, 40, 198)},
            {"riff_size", with32(w, 4, 1000)},
            {"header_cut", cut(w, 30)},
            {"data_cut", cut(w, 100)},
            {"after_data", longer(w, 4)}};
}

// A module of two patterns played three times over, with two samples (one looped) and cells
// that use the whole of each field.
Bytes mod() {
    formats::Mod m;
    std::memcpy(m.name.data(), "seed", 4);
    m.samples[0].words = 8;
    m.samples[0].bytes.assign(16, -20);
    m.samples[0].finetune = 15;
    m.samples[0].loopStart = 2;
    // In words, 2 + 6 = 8: the loop ends exactly at the sample's end.
    m.samples[0].loopWords = 6;
    m.samples[30].words = 3;
    m.samples[30].bytes = {1, -1, 127, -128, 0, 5};
    m.samples[30].volume = 0;
    m.length = 3;
    m.orders = {0, 1, 0};
    // Lies beyond the three orders that are played, yet names a pattern that exists.
    m.orders[127] = 1;
    // The patterns must exist before their cells are set. Each has 256 cells, so index 255 below
    // is the last one.
    m.patterns.resize(2);
    m.patterns[0][0] = {1, 428, 0xC, 0x20};
    m.patterns[0][5] = {31, 0xFFF, 0xE, 0x61};
    m.patterns[1][255] = {17, 113, 0xF, 0x7D};
    return formats::modBytes(m);
}

// A loop of 9 words from word 2 would end at 11 in a sample of 8. The order set to 64 is the
// third, still within the length of 3. The 0x20 goes into the upper bits of the first cell's
// sample number, which puts it past the 31 samples. Taking off 3 bytes halves the last sample.
std::vector<fuzz::Seed> modSeeds() {
    const Bytes m = mod();
    const std::size_t sample1 = formats::kModSampleHeadersAt;
    return {{"mod", m},
            {"signature_6chn", with(with(m, 1080, '6'), 1081, 'C')},
            {"finetune_16", with(m, sample1 + 24, 16)},
            {"volume_65", with(m, sample1 + 25, 65)},
            {"loop_past_end", with(m, sample1 + 29, 9)},
            {"length_0", with(m, formats::kModLengthAt, 0)},
            {"order_64", with(m, formats::kModOrdersAt + 2, 64)},
            {"sample_32", with(m, formats::kModPatternsAt, 0x20)},
            {"header_cut", cut(m, 1000)},
            {"patterns_cut", cut(m, 2000)},
            {"samples_cut", cut(m, m.size() - 3)},
            {"after_samples", longer(m, 2)}};
}

// PNG pictures, made by the PNG writers into DIR and read back: indexed ones of several table
// sizes, with and without opacities, RGB with a pHYs chunk, RGBA, and files cut short, with
// a chunk's CRC broken and without a signature.
int writePngSeeds(const std::string &dir) {
    formats::IndexedImage small{5, 3, pixels(15), {}, {}};
    // The table has four entries, and the writer refuses an index beyond it.
    for (auto &i : small.indices) i %= 4;
    small.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {10, 20, 30}};
    formats::IndexedImage clear = small;
    // Covers entries 0 and 1 only; the other two stay opaque.
    clear.alpha = {0, 128};
    formats::IndexedImage full{16, 16, {}, {}, {}};
    // Each of the 256 indices is used once, with a table of the full size.
    for (int i = 0; i < 256; ++i) {
        full.indices.push_back(static_cast<std::uint8_t>(i));
        full.palette.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
    }
    const Bytes rgb = pixels(7 * 4 * 3), rgba = pixels(6 * 2 * 4);
    const std::string at = dir + "/";
    // Stops at the first picture that fails; those already written stay in DIR.
    bool ok =
        formats::writeIndexedPngFile(at + "indexed_4", small) &&
        formats::writeIndexedPngFile(at + "indexed_alpha", clear) &&
        formats::writeIndexedPngFile(at + "indexed_256", full) &&
        formats::writePngFile(at + "rgb_phys", 7, 4, rgb.data(), formats::PixelsPerUnit{6, 5}) &&
        formats::writeRgbaPngFile(at + "rgba", 6, 2, rgba.data());
    // The smallest indexed picture is read back as the base of the broken files. Its last 16 bytes
    // are the 12 of the IEND chunk and the CRC of the chunk before, so the seed cut there loses
    // both.
    const auto base = ok ? formats::readFile(at + "indexed_4") : std::nullopt;
    if (!base) {
        std::fprintf(stderr, "format_seeds: cannot write the PNG seeds in %s\n", dir.c_str());
        return 1;
    }
    // After IHDR (bytes 8-32), a suggested palette (sPLT) that says it holds 0x73737373 bytes
    // (1.9 GB): the reader must not ask for the memory of a chunk longer than the file.
    Bytes huge(base->begin(), base->begin() + 33);
    // Four bytes of length, four of type ("sPLT"), then four zeros where the chunk's data would
    // begin.
    for (const int b : {0x73, 0x73, 0x73, 0x73, 0x73, 0x50, 0x4c, 0x54, 0, 0, 0, 0})
        huge.push_back(static_cast<std::uint8_t>(b));
    // The rest of the good file follows, far fewer bytes than the length promises.
    huge.insert(huge.end(), base->begin() + 33, base->end());
    // The IHDR chunk's CRC stands at bytes 29-32.
    return fuzz::writeSeeds("format_seeds", dir,
                            {{"huge_chunk", huge},
                             {"cut_in_header", cut(*base, 20)},
                             {"cut_in_data", cut(*base, base->size() - 16)},
                             {"header_crc", with(*base, 30, (*base)[30] ^ 0x55)},
                             {"no_signature", with(*base, 1, 'Q')}});
}

// Functions rather than finished lists, so only the chosen format's seeds are built. PNG is not
// here because its seeds are first written as files into DIR.
const std::pair<const char *, std::function<std::vector<fuzz::Seed>()>> kFormats[] = {
    {"sprite", spriteSeeds},
    {"palette", paletteSeeds},
    {"font", fontSeeds},
    {"screen", screenSeeds},
    {"raw_palette", rawPaletteSeeds},
    {"raw_image", rawImageSeeds},
    {"wav", wavSeeds},
    {"mod", modSeeds}};

} // namespace

// An unknown format falls out of the loop to the usage text and returns 2, as a wrong argument
// count does. A new format needs its row in kFormats and its name in that text.
int main(int argc, char **argv) {
    if (argc == 3) {
        if (std::strcmp(argv[2], "png") == 0) return writePngSeeds(argv[1]);
        for (const auto &[name, seeds] : kFormats)
            if (std::strcmp(argv[2], name) == 0) return fuzz::writeSeeds(argv[0], argv[1], seeds());
    }
    std::fprintf(stderr, "usage: format_seeds DIR sprite|palette|font|screen|raw_palette|"
                         "raw_image|wav|mod|png\n");
    return 2;
}
