// Writer of the module file format: encodes an in-memory description into the bytes of any
// version, including files that break the format's limits (the tests need those), and turns
// a loaded MODULE back into that description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "amf.h"

namespace amfwrite {

// One instrument record; `sample` is the sample number (low 16 bits; 0 for none).
struct Instrument {
    uint8_t type = 0;
    std::string name;
    std::string filename;
    uint32_t sample = 0;
    uint32_t size = 0;
    uint16_t rate = 8363;
    uint8_t volume = 64;
    uint32_t loopstart = 0;
    uint32_t loopend = 0;
};

// One track block; the trailer is written behind the entries in version 1 only.
struct Block {
    uint8_t type = 0;
    std::vector<NOTE> entries;
    std::array<uint8_t, 3> trailer{0xFF, 0, 0};
};

// A whole file. The counts in the header are those of the vectors; the channel count and
// panning are written from version 9 on, tempo and speed from version 13 on.
struct Song {
    uint8_t version = 13;
    std::string name;
    uint8_t channelCount = 4;
    std::array<int8_t, 32> panning{};
    uint8_t tempo = 125;
    uint8_t speed = 6;
    std::vector<std::vector<uint16_t>> patterns; // track numbers, channel 0 first
    std::vector<Instrument> instruments;
    std::vector<uint16_t> trackTable;          // block number of track number k + 1, 0 for empty
    std::vector<Block> blocks;                 // blocks 1 to N
    std::vector<std::vector<uint8_t>> samples; // samples 1 to M, 8-bit unsigned
};

// The file's bytes in the song's version.
std::vector<uint8_t> encode(const Song &song);
// Writes the encoded song to `path`; false when the file cannot be written.
bool writeFile(const std::string &path, const Song &song);
// The description of a loaded module in `version` (13 unless asked otherwise): one block
// per distinct track, samples numbered by first use, each at the length it was loaded with.
// Version 1 trailers are dropped; every track is written as its entries alone.
Song fromModule(const MODULE &module, uint8_t version = 13);

} // namespace amfwrite
