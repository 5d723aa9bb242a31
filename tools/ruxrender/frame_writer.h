// Writes what the headless runner records of a retrace: trace lines, PNG frames and raw
// page and DAC dumps.
#pragma once

#include <formats/png.h>
#include <modex/modex_state.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ruxrender {

// CRC-32 (zlib's) of a byte block.
std::uint32_t crc32Of(const std::uint8_t *data, std::size_t size);
// The trace's header line.
void writeTraceHeader(std::FILE *f);
// One trace line for a retrace, with the player's position at that moment.
void writeTraceLine(std::FILE *f, const modex::Retrace &r, int pattern, int row);

// A file that could not be written, and the errno value that says why.
struct WriteError {
    std::string path;
    int error;
};

// Each pixel of the show as 5 x 6 pixels: 1600 x 1200, the 4:3 of the VGA's monitor.
inline constexpr int kScaleAcross = 5, kScaleDown = 6;
inline constexpr int kScaledWidth = modex::kWidth * kScaleAcross;
inline constexpr int kScaledHeight = modex::kHeight * kScaleDown;

// The page through the DAC as RGB, 320 x 200 or, `scaled`, 1600 x 1200.
std::vector<std::uint8_t> pictureOf(const modex::Retrace &r, bool scaled);

// Each frame file is written whole or not at all (under its partial name, then renamed).
// DIR/frame_NNNNN.png: the page through the DAC, 320 x 200 RGB with the pixels' 5:6 shape
// in its pHYs chunk, or, `scaled`, 1600 x 1200 with square pixels.
std::optional<WriteError> writePng(const std::string &dir, const modex::Retrace &r, bool scaled);
// The frame's PNG, as writePng makes it, written straight into `path` (a file that the caller
// gives its own name); false when it cannot be written, errno saying why when it can.
bool writePngInto(const std::string &path, const modex::Retrace &r, bool scaled);
// `picture` as a PNG at `path`, the pixels' 5:6 shape in its pHYs chunk.
std::optional<WriteError> writePicture(const std::string &path, const formats::RgbImage &picture);
// DIR/frame_NNNNN.page and DIR/frame_NNNNN.dac.
std::optional<WriteError> writeDump(const std::string &dir, const modex::Retrace &r);

} // namespace ruxrender
