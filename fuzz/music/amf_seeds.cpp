// amf_seeds DIR: writes a small seed corpus for amf_load_fuzz, one module of each kind of
// version (1, 8, 9, 10, 11, 12, 13, 14), with shared tracks and samples and a version 1 trailer.
#include <cstdio>
#include <string>

#include "amfwrite.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: amf_seeds DIR\n");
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
    return 0;
}
