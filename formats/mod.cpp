// The tracker module's strict reader and its writer: the headers, the order table and the
// patterns at fixed places, the samples' lengths from their headers, and each field held to
// what a four-channel tracker writes.
#include <formats/mod.h>

#include <formats/bytes.h>
#include <formats/text.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace formats {
namespace {

// Four characters with no closing zero, so memcmp over 4 bytes and sizeof both cover exactly what
// stands in the file.
constexpr char kSignature[4] = {'M', '.', 'K', '.'};

// High byte first, unlike le16 in formats/bytes.h: the bytes 01 AC give 0x01AC, 428.
std::uint16_t be16(const std::uint8_t *p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// u8 keeps the low eight bits of what it gets, so bits of v above the sixteenth are dropped.
void putBe16(ByteWriter &out, std::uint32_t v) {
    out.u8(v >> 8);
    out.u8(v);
}

// Offsets of one sample header's fields.
enum : std::size_t {
    kName = 0,
    kWords = 22,
    kFinetune = 24,
    kVolume = 25,
    kLoopStart = 26,
    kLoopWords = 28
};

// The fault's offset is the file's own length, where the first missing byte would stand. Callers
// must know that have < want, since the unsigned difference would otherwise wrap.
Fault shortBy(std::size_t have, std::size_t want, const char *what) {
    return Fault{have, std::string(what) + " ends " + byteCount(want - have) + " short"};
}

} // namespace

// Checks run from the front of the file and the first fault ends the read. The length test comes
// first because it puts every fixed offset below 1084 in bounds; the sizes of the patterns and
// samples are then worked out from the headers and checked before those bytes are touched.
Read<Mod> readMod(Bytes file) {
    if (file.size() < kModPatternsAt) return shortBy(file.size(), kModPatternsAt, "header");
    const std::uint8_t *f = file.data();
    if (std::memcmp(f + kModSignatureAt, kSignature, 4) != 0)
        return Fault{kModSignatureAt,
                     "signature " +
                         quoted({reinterpret_cast<const char *>(f + kModSignatureAt), 4}) +
                         " (expected \"M.K.\": 4 channels, 31 samples)"};

    Mod mod;
    std::memcpy(mod.name.data(), f, mod.name.size());
    std::size_t sampleBytes = 0;
    for (int s = 0; s < kModSamples; ++s) {
        const std::size_t at = kModSampleHeadersAt + std::size_t(s) * kModSampleHeaderBytes;
        const std::uint8_t *h = f + at;
        ModSample &sample = mod.samples[std::size_t(s)];
        std::memcpy(sample.name.data(), h + kName, sample.name.size());
        sample.words = be16(h + kWords);
        sample.finetune = h[kFinetune];
        sample.volume = h[kVolume];
        sample.loopStart = be16(h + kLoopStart);
        sample.loopWords = be16(h + kLoopWords);
        const std::string which = "sample " + std::to_string(s + 1) + ": ";
        if (sample.finetune > 15)
            return Fault{at + kFinetune, which + "finetune " + std::to_string(sample.finetune) +
                                             " (expected 0-15)"};
        if (sample.volume > 64)
            return Fault{at + kVolume,
                         which + "volume " + std::to_string(sample.volume) + " (expected 0-64)"};
        // A loop length of 0 or 1 means no loop, so its start is not checked. The sum is taken in
        // int and cannot wrap at 16 bits. With 100 words, a start of 60 and a length of 40 just
        // fits; 41 is a fault.
        if (sample.loopWords > 1 && sample.loopStart + sample.loopWords > sample.words)
            return Fault{at + kLoopStart, which + "loop of words " +
                                              std::to_string(sample.loopStart) + "-" +
                                              std::to_string(sample.loopStart + sample.loopWords) +
                                              " passes its end at " + std::to_string(sample.words)};
        sampleBytes += 2 * std::size_t{sample.words};
    }

    mod.length = f[kModLengthAt];
    mod.restart = f[kModLengthAt + 1];
    if (mod.length < 1 || mod.length > kModOrders)
        return Fault{kModLengthAt,
                     "song length " + std::to_string(mod.length) + " (expected 1-128)"};
    // Entries past the song's length count too, because the highest number in the whole table
    // decides how many patterns the file holds, and so where the samples begin.
    int highest = 0;
    for (int o = 0; o < kModOrders; ++o) {
        const std::uint8_t p = f[kModOrdersAt + std::size_t(o)];
        if (p >= kModPatterns)
            return Fault{kModOrdersAt + std::size_t(o), "order " + std::to_string(o) +
                                                            " names pattern " + std::to_string(p) +
                                                            " (expected 0-63)"};
        mod.orders[std::size_t(o)] = p;
        highest = std::max<int>(highest, p);
    }

    // Patterns count from 0: a highest entry of 5 means six patterns, ending at 1084 + 6 x 1024 =
    // 7228.
    const std::size_t patternsEnd = kModPatternsAt + std::size_t(highest + 1) * kModPatternBytes;
    if (file.size() < patternsEnd) return shortBy(file.size(), patternsEnd, "pattern data");
    mod.patterns.resize(std::size_t(highest) + 1);
    for (std::size_t p = 0; p < mod.patterns.size(); ++p)
        for (std::size_t c = 0; c < mod.patterns[p].size(); ++c) {
            const std::uint8_t *b = f + kModPatternsAt + p * kModPatternBytes + 4 * c;
            ModCell &cell = mod.patterns[p][c];
            // The bytes 11 AC 2C 20 give sample 0x12 (18), period 0x1AC (428), effect 0xC and
            // parameter 0x20.
            cell.sample = static_cast<std::uint8_t>((b[0] & 0xF0) | b[2] >> 4);
            cell.period = static_cast<std::uint16_t>((b[0] & 0x0F) << 8 | b[1]);
            cell.effect = b[2] & 0x0F;
            cell.param = b[3];
            // The two nibbles can spell up to 255, so numbers without a sample header must be
            // refused here.
            if (cell.sample > kModSamples)
                return Fault{kModPatternsAt + p * kModPatternBytes + 4 * c,
                             "pattern " + std::to_string(p) + ", row " + std::to_string(c / 4) +
                                 ", channel " + std::to_string(c % 4) + ": sample " +
                                 std::to_string(cell.sample) + " (expected 0-31)"};
        }

    const std::size_t end = patternsEnd + sampleBytes;
    if (file.size() < end) return shortBy(file.size(), end, "sample data");
    if (file.size() > end)
        return Fault{end, byteCount(file.size() - end) + " after the last sample"};
    // The samples lie back to back in header order. Their lengths add up to exactly the bytes
    // left, as checked above, so the copies need no bounds test.
    std::size_t at = patternsEnd;
    for (ModSample &sample : mod.samples) {
        const std::size_t n = 2 * std::size_t{sample.words};
        sample.bytes.resize(n);
        std::copy_n(f + at, n, sample.bytes.begin()); // an empty sample has no data() to copy to
        at += n;
    }
    return mod;
}

// Nothing is validated here. A module from readMod comes back byte for byte; one built by hand
// reads back only if its pattern count is its highest order entry plus one.
std::vector<std::uint8_t> modBytes(const Mod &mod) {
    ByteWriter out;
    out.text(mod.name, mod.name.size());
    for (const ModSample &s : mod.samples) {
        out.text(s.name, s.name.size());
        putBe16(out, s.words);
        out.u8(s.finetune);
        out.u8(s.volume);
        putBe16(out, s.loopStart);
        putBe16(out, s.loopWords);
    }
    out.u8(mod.length);
    out.u8(mod.restart);
    out.raw(mod.orders.data(), mod.orders.size());
    out.raw(reinterpret_cast<const std::uint8_t *>(kSignature), sizeof kSignature);
    for (const ModPattern &p : mod.patterns)
        for (const ModCell &c : p) {
            // Mirrors the split in readMod: sample 18 with period 428 gives 0x11 here. The masks
            // drop period bits above the twelfth, which would otherwise spill into the sample's
            // nibble.
            out.u8((c.sample & 0xF0) | (c.period >> 8 & 0x0F));
            out.u8(c.period);
            out.u8((c.sample & 0x0F) << 4 | (c.effect & 0x0F));
            out.u8(c.param);
        }
    // The header's word count rules, not the vector's size: missing bytes are written as zeros and
    // surplus ones left out, so the next sample starts where the headers say.
    for (const ModSample &s : mod.samples)
        for (std::size_t i = 0; i < 2 * std::size_t{s.words}; ++i)
            out.u8(i < s.bytes.size() ? static_cast<std::uint8_t>(s.bytes[i]) : 0);
    return out.take();
}

} // namespace formats
