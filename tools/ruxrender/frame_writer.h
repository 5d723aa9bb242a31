// Writes what the headless runner records of a retrace: trace lines, PNG frames and raw
// page and DAC dumps.
#pragma once

#include <modex/modex_state.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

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

// DIR/frame_NNNNN.png: the page through the DAC, 320 x 200 RGB.
std::optional<WriteError> writePng(const std::string &dir, const modex::Retrace &r);
// DIR/frame_NNNNN.page and DIR/frame_NNNNN.dac.
std::optional<WriteError> writeDump(const std::string &dir, const modex::Retrace &r);

} // namespace ruxrender
