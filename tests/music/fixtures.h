// Small module fixtures made by the writer, and helpers to load and patch their bytes.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "amf.h"
#include "amfwrite.h"

namespace fixtures {

struct ModuleDeleter {
    void operator()(MODULE *m) const { ampFreeModule(m); }
};
using ModulePtr = std::unique_ptr<MODULE, ModuleDeleter>;

inline ModulePtr load(const std::vector<uint8_t> &bytes) {
    return ModulePtr(ampLoadAMFMemory(bytes.data(), bytes.size(), 0));
}
inline ModulePtr load(const amfwrite::Song &song) {
    return load(amfwrite::encode(song));
}

// Header length of a version as the loader reads it.
inline size_t headerLength(uint8_t version) {
    if (version == 1 || version == 8) return 40;
    if (version <= 11) return 57;
    return version == 12 ? 73 : 75;
}

// One pattern on `channels` channels (4 for versions 1 and 8) playing tracks 1, 2, 0, 1, ...;
// two instruments with samples 1 and 2; track 1 plays block 1 (two entries), track 2 block 2
// (one entry). Panning bytes are 1, 2, 3, ... so their source is visible; tempo 100, speed 3.
inline amfwrite::Song basicSong(uint8_t version, uint8_t channels = 5) {
    amfwrite::Song s;
    s.version = version;
    s.name = "Fixture";
    s.channelCount = (version == 1 || version == 8) ? 4 : channels;
    for (int c = 0; c < 32; ++c) s.panning[size_t(c)] = int8_t(c + 1);
    s.tempo = 100;
    s.speed = 3;
    std::vector<uint16_t> row;
    for (int c = 0; c < s.channelCount; ++c) row.push_back(uint16_t(c % 4 == 2 ? 0 : c % 2 + 1));
    s.patterns = {row};
    amfwrite::Instrument a;
    a.type = 1;
    a.name = "Drum";
    a.filename = "DRUM.SAM";
    a.sample = 1;
    a.size = 4;
    a.rate = 8000;
    a.volume = 48;
    a.loopstart = 1;
    a.loopend = 3;
    amfwrite::Instrument b = a;
    b.name = "Horn";
    b.sample = 2;
    b.size = 2;
    b.loopstart = b.loopend = 0;
    s.instruments = {a, b};
    s.trackTable = {1, 2};
    s.blocks = {{0, {{0, CMDINSTRUMENT, 0}, {0, 60, 64}}, {7, 8, 9}},
                {0, {{4, 62, 32}}, {7, 8, 9}}};
    s.samples = {{0x10, 0x20, 0x30, 0x40}, {0x50, 0x60}};
    return s;
}

} // namespace fixtures
