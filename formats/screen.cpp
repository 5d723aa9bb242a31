// Reads and writes the screen file, the raw palette file and the raw image file. The colour
// records of the first two share one reader; the raw palette's reversed order lives here.
#include <formats/screen.h>

#include <formats/bytes.h>
#include <formats/file.h>
#include <formats/text.h>

#include <cstring>

namespace formats {
namespace {

// The 255 records from the start of `file`, each level 0-63.
std::optional<Fault> readRecords(Bytes file, ColourRecords &out) {
    // This check comes first so that the loop and the copy below stay within the file. Bytes
    // beyond the records are left for the caller to judge: a screen file has pixels there, a raw
    // palette nothing. A file of 700 bytes fails at offset 700 as 65 bytes short.
    if (file.size() < sizeof out)
        return Fault{file.size(), "colours end " + byteCount(sizeof out - file.size()) + " short"};
    // The records start at offset 0, so k is also the file offset of the bad level. All levels are
    // checked before the copy, so a fault leaves `out` untouched.
    for (std::size_t k = 0; k < sizeof out; ++k)
        if (file[k] > kMaxLevel)
            return Fault{k, "level " + std::to_string(file[k]) + " is over 63"};
    std::memcpy(&out, file.data(), sizeof out);
    return std::nullopt;
}

// Exactly 64,000 pixels from `at` to the end of `file`.
std::optional<Fault> readPixels(Bytes file, std::size_t at, std::vector<std::uint8_t> &out) {
    // `at` must not pass the end of the file, or this unsigned difference would wrap. readScreen
    // may pass 765 because readRecords has already found that many bytes.
    const std::size_t held = file.size() - at;
    if (held < kScreenPixels)
        return Fault{file.size(), "pixels end " + byteCount(kScreenPixels - held) + " short"};
    // The fault points at the first surplus byte, which is 765 + 64,000 = 64,765 in a screen file.
    if (held > kScreenPixels)
        return Fault{at + kScreenPixels, byteCount(held - kScreenPixels) + " after the pixels"};
    out.assign(file.begin() + static_cast<long>(at), file.end());
    return std::nullopt;
}

// Levels go out unchecked; one over 63 makes a file that readRecords refuses.
void putRecord(ByteWriter &out, const Rgb &c) {
    out.u8(c.r);
    out.u8(c.g);
    out.u8(c.b);
}

} // namespace

Read<Screen> readScreen(Bytes file) {
    ColourRecords rec;
    if (auto f = readRecords(file, rec)) return *f;
    Screen s;
    std::copy(std::begin(rec.records), std::end(rec.records), s.colours.begin());
    if (auto f = readPixels(file, sizeof rec, s.pixels)) return *f;
    return s;
}

std::vector<std::uint8_t> screenBytes(const Screen &screen) {
    ByteWriter out;
    for (const Rgb &c : screen.colours) putRecord(out, c);
    out.raw(screen.pixels.data(), screen.pixels.size());
    return out.take();
}

bool writeScreenFile(const std::string &path, const Screen &screen) {
    return writeFile(path, screenBytes(screen));
}

Read<RawPalette> readRawPalette(Bytes file) {
    ColourRecords rec;
    if (auto f = readRecords(file, rec)) return *f;
    // Unlike readScreen, nothing may follow the records here.
    if (file.size() > sizeof rec)
        return Fault{sizeof rec, byteCount(file.size() - sizeof rec) + " after the colours"};
    RawPalette p;
    // Record 0 goes to entry 255 and record 254 to entry 1; entry 0 keeps its initial value.
    for (int i = 0; i < 255; ++i) p.byEntry[static_cast<std::size_t>(255 - i)] = rec.records[i];
    return p;
}

std::vector<std::uint8_t> rawPaletteBytes(const RawPalette &palette) {
    ByteWriter out;
    // This undoes the reversal in readRawPalette, so the loop must stop at 1 to leave entry 0 out.
    for (int entry = 255; entry >= 1; --entry)
        putRecord(out, palette.byEntry[static_cast<std::size_t>(entry)]);
    return out.take();
}

bool writeRawPaletteFile(const std::string &path, const RawPalette &palette) {
    return writeFile(path, rawPaletteBytes(palette));
}

Read<RawImage> readRawImage(Bytes file) {
    RawImage image;
    if (auto f = readPixels(file, 0, image.pixels)) return *f;
    return image;
}

std::vector<std::uint8_t> rawImageBytes(const RawImage &image) {
    return image.pixels;
}

bool writeRawImageFile(const std::string &path, const RawImage &image) {
    return writeFile(path, image.pixels);
}

} // namespace formats
