// amf_seeds DIR [play]: writes a small seed corpus for amf_load_fuzz, one module of each kind
// of version (1, 8, 9, 10, 11, 12, 13, 14), with shared tracks and samples and a version 1
// trailer, and a short file whose track table names track block 65535 and ends there. With
// `play`, the corpus of fuzz_check_module instead: modules of 12 to 14 patterns
// whose breaks and jumps reach pattern 12 or lead play back before it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "amfwrite.h"

namespace {

// A module of `patterns` patterns of 4 channels: each pattern plays track 1 (a note) on
// channel 0 and, from `turnAt` on, its own track with `turn` (a break or a jump) on channel 1.
amfwrite::Song playSong(int version, int patterns, int turnAt, uint8_t turn, uint8_t row,
                        uint8_t argument) {
    amfwrite::Song s;
    s.version = uint8_t(version);
    s.name = "play";
    s.channelCount = 4;
    s.tempo = 125;
    s.speed = 6;
    s.blocks = {{0, {{0, 60, 64}, {32, 62, 48}}, {0xFF, 0, 0}},
                {0, {{row, turn, argument}}, {0xFF, 0, 0}}};
    s.trackTable = {1, 2};
    for (int p = 0; p < patterns; ++p)
        s.patterns.push_back({1, uint16_t(p == turnAt ? 2 : 0), 0, 0});
    amfwrite::Instrument a;
    a.type = 1;
    a.name = "one";
    a.sample = 1;
    a.size = 8;
    s.instruments = {a};
    s.samples = {{0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xB0, 0xA0, 0x90}};
    return s;
}

int writePlaySeeds(const std::string &dir) {
    const struct {
        const char *name;
        amfwrite::Song song;
    } seeds[] = {
        {"straight.amf", playSong(13, 14, -1, 0, 0, 0)},
        {"twelve_patterns.amf", playSong(13, 12, -1, 0, 0, 0)},
        {"jump_back.amf", playSong(13, 14, 5, CMDGOTO, 10, 2)},
        {"jump_past.amf", playSong(13, 14, 5, CMDGOTO, 10, 12)},
        {"break_to_row.amf", playSong(13, 14, 11, CMDBREAK, 3, 40)},
        {"break_past_64.amf", playSong(12, 13, 2, CMDBREAK, 63, 70)},
        {"version_1_jump.amf", playSong(1, 14, 0, CMDGOTO, 0, 0)},
    };
    for (const auto &seed : seeds)
        if (!amfwrite::writeFile(dir + "/" + seed.name, seed.song)) return 1;
    return 0;
}

// 109 bytes in version 8: a pattern of 4 channels, one instrument without a sample, and one
// track that plays block 65535; no block follows. The loader refuses it as ending early, and
// must not size anything by that block number first.
bool writeShortFile(const std::string &path) {
    std::vector<uint8_t> b(40 + 4 * 2 + 59 + 2, 0);
    std::memcpy(b.data(), "AMF", 3);
    b[3] = 8;
    std::memcpy(&b[4], "short", 5);
    b[36] = 1;              // instruments
    b[37] = 1;              // patterns
    b[38] = 1;              // tracks, little-endian
    b[40] = 1;              // pattern 0, channel 0 plays track 1
    b[b.size() - 2] = 0xFF; // track 1's block, little-endian
    b[b.size() - 1] = 0xFF;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[2], "play") == 0) return writePlaySeeds(argv[1]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: amf_seeds DIR [play]\n");
        return 2;
    }
    for (int version : {1, 8, 9, 10, 11, 12, 13, 14}) {
        amfwrite::Song s;
        s.version = uint8_t(version);
        s.name = "seed";
        s.channelCount = version < 9 ? 4 : 6;
        for (int c = 0; c < 32; ++c) s.panning[size_t(c)] = int8_t(c * 4 - 64);
        s.tempo = 120;
        s.speed = 5;
        s.patterns = {std::vector<uint16_t>(s.channelCount, 1),
                      std::vector<uint16_t>(s.channelCount, 3)};
        s.patterns[1][1] = 2;
        amfwrite::Instrument a;
        a.type = 1;
        a.name = "one";
        a.sample = 1;
        a.size = 8;
        a.loopstart = 2;
        a.loopend = version < 10 ? 0xFFFF : 6;
        amfwrite::Instrument b = a;
        b.sample = 0;
        amfwrite::Instrument c = a;
        c.sample = 2;
        c.size = 4;
        s.instruments = {a, b, a, c};
        s.trackTable = {2, 0, 1};
        s.blocks = {{0, {{0, 0x80, 0}, {0, 60, 64}, {8, 0x82, 0xFC}}, {1, 2, 3}},
                    {0, {{0, 0x80, 3}, {16, 0x7F, 0xFF}}, {0xFF, 0, 0}}};
        s.samples = {{0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xB0, 0xA0, 0x90}, {0x10, 0x20, 0x30, 0x40}};
        const std::string path = std::string(argv[1]) + "/v" + std::to_string(version) + ".amf";
        if (!amfwrite::writeFile(path, s)) return 1;
    }
    return writeShortFile(std::string(argv[1]) + "/short_last_block.amf") ? 0 : 1;
}
