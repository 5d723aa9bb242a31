// Plain PCM WAV files: "RIFF", "WAVE", a 16-byte "fmt " chunk with format tag 1 (never the
// extensible header) and one "data" chunk of 8-bit unsigned or 16-bit signed little-endian
// samples, mono or stereo, at any rate. Written streaming or in memory, and read back.
#pragma once

#include <formats/fault.h>
#include <formats/view.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace formats {

// The 44 bytes in front of the samples.
struct WavHeader {
    char riff[4];               // "RIFF"
    std::uint8_t riffSize[4];   // bytes after this field: 36 + data chunk (with its pad byte)
    char wave[4];               // "WAVE"
    char fmt[4];                // "fmt "
    std::uint8_t fmtSize[4];    // 16
    std::uint8_t formatTag[2];  // 1: PCM
    std::uint8_t channels[2];   // 1 or 2
    std::uint8_t rate[4];       // frames a second
    std::uint8_t byteRate[4];   // rate x blockAlign
    std::uint8_t blockAlign[2]; // bytes of one frame: channels x bits / 8
    std::uint8_t bits[2];       // 8 or 16
    char data[4];               // "data"
    std::uint8_t dataSize[4];   // sample bytes, without the pad byte
};
static_assert(sizeof(WavHeader) == 44);

// How the samples are laid out, as the header's fmt chunk gives it.
struct WavFormat {
    std::uint32_t rate = 44100; // frames a second
    int channels = 2;           // 1 or 2
    int bits = 16;              // 8 (unsigned) or 16 (signed little-endian)

    // Bytes of one frame: one sample of every channel.
    int blockAlign() const { return channels * bits / 8; }
    // True for the forms this module writes: 1 or 2 channels of 8 or 16 bits, rate above 0.
    bool plain() const;
};

// A WAV file as read.
struct Wav {
    WavFormat format;                  // the samples' format
    std::vector<std::uint8_t> samples; // the data chunk's bytes, frame after frame
};

// Reads a plain PCM WAV as written here: the 44-byte header, the data chunk, its pad byte
// when the data is odd in length, and nothing after.
Read<Wav> readWav(Bytes file);
// A whole WAV in memory, the header made from `format` as it stands.
std::vector<std::uint8_t> wavBytes(const WavFormat &format, Bytes samples);

// Streams a WAV into a file. Until finish the header's two sizes hold 0xFFFFFFFF, the value
// streaming readers take as "to the end of the file"; the destructor finishes a file left
// open, so only a process that dies on the way leaves such a header behind.
class WavFileWriter {
  public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter &) = delete;
    WavFileWriter &operator=(const WavFileWriter &) = delete;

    // Creates `path` and writes the header; false when the format is not plain or the file
    // cannot be made.
    bool open(const std::string &path, const WavFormat &format);
    // Appends sample bytes; false when the file is not open, cannot be written or would pass
    // the 4 GiB that RIFF sizes can count.
    bool append(Bytes samples);
    // Adds the pad byte of odd data, sets the sizes and closes the file; true when all of
    // the file was written.
    bool finish();
    // True between a successful open and finish.
    bool isOpen() const { return file_ != nullptr; }

  private:
    struct Close {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    std::uint64_t dataBytes_ = 0;
    bool ok_ = true;
};

} // namespace formats
