// Tracker modules of four channels and 31 samples, signed "M.K." at offset 1080: a 20-byte
// name, 31 sample headers of 30 bytes, the song's length, a restart byte and 128 order
// entries, the signature, then 64 rows of 4 cells a pattern (1,024 bytes each) for every
// pattern up to the highest one the order table names, and the samples' signed 8-bit bytes.
// Numbers in the headers are big-endian 16-bit words; lengths count words of two bytes.
// Read strictly, for the module converter, and written back, for its tests and seeds.
#pragma once

#include <formats/fault.h>
#include <formats/view.h>

#include <array>
#include <cstdint>
#include <vector>

namespace formats {

// One sample: its header's fields as the file holds them, and its bytes.
struct ModSample {
    std::array<char, 22> name{};    // as the file holds it, not always terminated
    std::uint16_t words = 0;        // length in words of 2 bytes
    std::uint8_t finetune = 0;      // 0-15: a signed nibble, eighths of a semitone
    std::uint8_t volume = 64;       // 0-64
    std::uint16_t loopStart = 0;    // in words
    std::uint16_t loopWords = 1;    // in words; 0 or 1 for no loop
    std::vector<std::int8_t> bytes; // 2 x words signed 8-bit samples
};

// One cell of a pattern: 4 bytes in the file, the sample number split across two nibbles.
struct ModCell {
    std::uint8_t sample = 0;  // 1-31, 0 for none
    std::uint16_t period = 0; // 12 bits, 0 for no note
    std::uint8_t effect = 0;  // 0-15
    std::uint8_t param = 0;   // the effect's argument
};

// Channels of every pattern.
constexpr int kModChannels = 4;
// Rows of every pattern.
constexpr int kModRows = 64;
// Sample headers in the file, used or not.
constexpr int kModSamples = 31;
// Entries of the order table, played or not.
constexpr int kModOrders = 128;
// Patterns "M.K." can hold: the highest pattern number is 63.
constexpr int kModPatterns = 64;

// 64 rows of 4 cells, row by row.
using ModPattern = std::array<ModCell, kModRows * kModChannels>;

// A whole module as the file holds it.
struct Mod {
    std::array<char, 20> name{};                   // as the file holds it
    std::array<ModSample, kModSamples> samples;    // samples 1 to 31
    std::uint8_t length = 1;                       // order entries played, 1-128
    std::uint8_t restart = 127;                    // the byte behind the length, kept as it is
    std::array<std::uint8_t, kModOrders> orders{}; // pattern numbers; all 128 count
    std::vector<ModPattern> patterns;              // up to the highest order entry
};

// Where the sample headers start.
constexpr std::size_t kModSampleHeadersAt = 20;
// Bytes of one sample header.
constexpr std::size_t kModSampleHeaderBytes = 30;
// Where the song's length stands, the restart byte behind it.
constexpr std::size_t kModLengthAt = kModSampleHeadersAt + kModSamples * kModSampleHeaderBytes;
// Where the order table starts.
constexpr std::size_t kModOrdersAt = kModLengthAt + 2;
// Where "M.K." stands.
constexpr std::size_t kModSignatureAt = kModOrdersAt + kModOrders;
// Where the first pattern starts.
constexpr std::size_t kModPatternsAt = kModSignatureAt + 4;
// Bytes of one pattern.
constexpr std::size_t kModPatternBytes = kModRows * kModChannels * 4;
static_assert(kModSignatureAt == 1080 && kModPatternsAt == 1084);

// Reads a module as described above and nothing after its last sample; a file of another
// signature (more channels, 15 samples) is refused.
Read<Mod> readMod(Bytes file);
// The file of `mod`: as many patterns as it holds, each sample's bytes as its `words` say.
std::vector<std::uint8_t> modBytes(const Mod &mod);

} // namespace formats
