// Builds and checks the 44-byte header of a plain PCM WAV; the streaming writer patches its
// two sizes once the length of the data is known.
#include <formats/wav.h>

#include <formats/bytes.h>
#include <formats/text.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace formats {
namespace {

// Stands in both size fields while a file is being streamed. append keeps the real sizes below it,
// so readWav can tell an unfinished file by this value.
constexpr std::uint32_t kUnsetSize = 0xFFFFFFFF;
// The RIFF size leaves out its own tag and size field, so an empty WAV counts 44 - 8 = 36.
constexpr std::uint32_t kRiffSizeBeforeData = sizeof(WavHeader) - 8;

// Copies four characters without a terminator, so `tag` must have at least four.
void setTag(char (&field)[4], const char *tag) {
    std::memcpy(field, tag, 4);
}

// The caller gives both sizes, so that open can pass kUnsetSize for data whose length is not known
// yet. At 44,100 frames a second in 16-bit stereo, the block align is 4 and the byte rate 176,400.
WavHeader makeHeader(const WavFormat &f, std::uint32_t riffSize, std::uint32_t dataSize) {
    WavHeader h;
    setTag(h.riff, "RIFF");
    putLe32(h.riffSize, riffSize);
    setTag(h.wave, "WAVE");
    setTag(h.fmt, "fmt ");
    // Counts the fields from the format tag to the bits: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    putLe32(h.fmtSize, 16);
    putLe16(h.formatTag, 1);
    putLe16(h.channels, static_cast<std::uint32_t>(f.channels));
    putLe32(h.rate, f.rate);
    putLe32(h.byteRate, f.rate * static_cast<std::uint32_t>(f.blockAlign()));
    putLe16(h.blockAlign, static_cast<std::uint32_t>(f.blockAlign()));
    putLe16(h.bits, static_cast<std::uint32_t>(f.bits));
    setTag(h.data, "data");
    putLe32(h.dataSize, dataSize);
    return h;
}

// The RIFF size of `dataBytes` of samples: the data chunk is padded to an even length.
std::uint64_t riffSizeFor(std::uint64_t dataBytes) {
    // Five data bytes give 36 + 5 + 1 = 42. The sum is kept in 64 bits so that append and readWav
    // can see a total too large for the 32-bit field.
    return kRiffSizeBeforeData + dataBytes + dataBytes % 2;
}

std::optional<Fault> checkTag(const char (&field)[4], const char *expected, std::size_t offset) {
    const auto [mine, theirs] = std::mismatch(field, field + 4, expected);
    if (mine == field + 4) return std::nullopt;
    return Fault{offset + static_cast<std::size_t>(mine - field),
                 "wrong tag " + quoted(field) + " (expected " + quoted({expected, 4}) + ")"};
}

// The caller decides `good`; `value` and `expected` serve the fault text alone.
std::optional<Fault> checkField(std::uint32_t value, bool good, const char *name,
                                const std::string &expected, std::size_t offset) {
    if (good) return std::nullopt;
    return Fault{offset,
                 std::string(name) + " " + std::to_string(value) + " (expected " + expected + ")"};
}

} // namespace

bool WavFormat::plain() const {
    return rate > 0 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
}

Read<Wav> readWav(Bytes file) {
    WavHeader h;
    if (file.size() < sizeof h)
        return Fault{file.size(), "header ends " + byteCount(sizeof h - file.size()) + " short"};
    std::memcpy(&h, file.data(), sizeof h);
    if (auto f = checkTag(h.riff, "RIFF", offsetof(WavHeader, riff))) return *f;
    if (auto f = checkTag(h.wave, "WAVE", offsetof(WavHeader, wave))) return *f;
    if (auto f = checkTag(h.fmt, "fmt ", offsetof(WavHeader, fmt))) return *f;

    const std::uint32_t fmtSize = le32(h.fmtSize), tag = le16(h.formatTag);
    const std::uint32_t channels = le16(h.channels), rate = le32(h.rate);
    const std::uint32_t byteRate = le32(h.byteRate), align = le16(h.blockAlign);
    const std::uint32_t bits = le16(h.bits);
    Wav wav;
    wav.format = {rate, static_cast<int>(channels), static_cast<int>(bits)};
    // The bits, then the block align and the byte rate made from them.
    const std::optional<Fault> fieldFaults[] = {
        checkField(fmtSize, fmtSize == 16, "fmt size", "16", offsetof(WavHeader, fmtSize)),
        checkField(tag, tag == 1, "format tag", "1", offsetof(WavHeader, formatTag)),
        checkField(channels, channels == 1 || channels == 2, "channel count", "1 or 2",
                   offsetof(WavHeader, channels)),
        checkField(rate, rate > 0, "rate", "above 0", offsetof(WavHeader, rate)),
        checkField(bits, bits == 8 || bits == 16, "bits", "8 or 16", offsetof(WavHeader, bits)),
    };
    // All five checks have run by now, and the first fault in the array's order is the one
    // reported.
    for (const auto &f : fieldFaults)
        if (f) return *f;
    // This must follow the loop above: channels and bits are now known to be small, so their
    // product cannot overflow, and the align is 1, 2 or 4, never a zero divisor for the data size
    // below.
    const auto expectedAlign = static_cast<std::uint32_t>(wav.format.blockAlign());
    if (auto f = checkField(align, align == expectedAlign, "block align",
                            std::to_string(expectedAlign), offsetof(WavHeader, blockAlign)))
        return *f;
    // In 32 bits, a rate of 2^30 with 4-byte frames would wrap to 0 and match a byte rate of 0. In
    // 64 bits it matches no field value and is refused.
    const std::uint64_t expectedRate = std::uint64_t{rate} * expectedAlign;
    if (auto f = checkField(byteRate, byteRate == expectedRate, "byte rate",
                            std::to_string(expectedRate), offsetof(WavHeader, byteRate)))
        return *f;

    if (auto f = checkTag(h.data, "data", offsetof(WavHeader, data))) return *f;
    const std::uint32_t dataSize = le32(h.dataSize);
    // Tested before the division into frames, because with 1-byte frames the unset value would
    // pass as a whole number of them.
    if (dataSize == kUnsetSize)
        return Fault{offsetof(WavHeader, dataSize), "data size unset (file never finished)"};
    if (dataSize % expectedAlign != 0)
        return Fault{offsetof(WavHeader, dataSize),
                     "data size " + std::to_string(dataSize) + " is not a whole number of " +
                         std::to_string(expectedAlign) + "-byte frames"};
    const std::uint64_t riffSize = riffSizeFor(dataSize);
    if (auto f = checkField(le32(h.riffSize), le32(h.riffSize) == riffSize, "RIFF size",
                            std::to_string(riffSize), offsetof(WavHeader, riffSize)))
        return *f;

    // Adds back the RIFF tag and size field. With 5 data bytes the end is 8 + 42 = 50: the header,
    // the data and the pad byte.
    const std::uint64_t end = 8 + riffSize;
    if (file.size() < end)
        return Fault{file.size(), "data chunk ends " + byteCount(end - file.size()) + " short"};
    if (file.size() > end)
        return Fault{static_cast<std::size_t>(end),
                     byteCount(file.size() - end) + " after the data chunk"};
    // Takes dataSize bytes, so the pad byte stays out of the samples; its value is not checked.
    wav.samples.assign(file.begin() + sizeof h, file.begin() + sizeof h + dataSize);
    return wav;
}

std::vector<std::uint8_t> wavBytes(const WavFormat &format, Bytes samples) {
    const WavHeader h = makeHeader(format, static_cast<std::uint32_t>(riffSizeFor(samples.size())),
                                   static_cast<std::uint32_t>(samples.size()));
    ByteWriter out;
    // The header is made of byte arrays alone and its size is asserted, so its memory is already
    // the file's layout.
    out.raw(reinterpret_cast<const std::uint8_t *>(&h), sizeof h);
    out.raw(samples.data(), samples.size());
    // The pad byte counts in the RIFF size but not in the data size.
    if (samples.size() % 2) out.u8(0);
    return out.take();
}

WavFileWriter::~WavFileWriter() {
    // Without this, file_ would close the file with its sizes still unset. The result is lost
    // here, so a caller who needs it must call finish itself.
    if (isOpen()) finish();
}

bool WavFileWriter::open(const std::string &path, const WavFormat &format) {
    // A file still open is completed before its state is reset for the new one, and its result is
    // dropped.
    if (isOpen()) finish();
    dataBytes_ = 0;
    ok_ = true;
    if (!format.plain()) return false;
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) return false;
    const WavHeader h = makeHeader(format, kUnsetSize, kUnsetSize);
    // If this write fails the file stays open with ok_ false: append then refuses, and finish
    // closes it and returns false.
    ok_ = std::fwrite(&h, sizeof h, 1, file_.get()) == 1;
    return ok_;
}

bool WavFileWriter::append(Bytes samples) {
    // A failure sticks: after one, every later append is refused until the next open.
    if (!isOpen() || !ok_) return false;
    // Tested before writing, so a block that would pass the limit adds no bytes to the file.
    if (riffSizeFor(dataBytes_ + samples.size()) >= kUnsetSize) return ok_ = false;
    ok_ = std::fwrite(samples.data(), 1, samples.size(), file_.get()) == samples.size();
    dataBytes_ += samples.size();
    return ok_;
}

bool WavFileWriter::finish() {
    if (!isOpen()) return false;
    // Taking the file out of file_ makes isOpen() false, so a second finish returns false, and
    // leaves the closing to the fclose below, whose result counts.
    std::FILE *f = file_.release();
    bool ok = ok_;
    // The pad byte must be written before the seeks, while the position is still at the end of the
    // data. fputc returns the byte it wrote, so 0 means success.
    if (dataBytes_ % 2) ok = ok && std::fputc(0, f) == 0;
    std::uint8_t size[4];
    // The limit in append ensures that both sizes fit in 32 bits.
    putLe32(size, static_cast<std::uint32_t>(riffSizeFor(dataBytes_)));
    ok = ok && std::fseek(f, offsetof(WavHeader, riffSize), SEEK_SET) == 0 &&
         std::fwrite(size, 4, 1, f) == 1;
    putLe32(size, static_cast<std::uint32_t>(dataBytes_));
    ok = ok && std::fseek(f, offsetof(WavHeader, dataSize), SEEK_SET) == 0 &&
         std::fwrite(size, 4, 1, f) == 1;
    // fclose stands first so that it runs even after a failure. It also flushes buffered data, so
    // its own failure means the file is not whole.
    return std::fclose(f) == 0 && ok;
}

} // namespace formats
