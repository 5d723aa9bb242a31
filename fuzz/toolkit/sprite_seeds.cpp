// sprite_seeds DIR: writes the seed corpus of fuzz_sprite. Each seed is the frame-count byte,
// the frame-to-draw byte, then a sprite file: good ones of several shapes, and one cut short,
// one with a wrong magic and one with a negative size.
#include <formats/file.h>
#include <formats/sprite.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Seed {
    const char *name;
    int sizeX, sizeY, frames;    // the frames the file holds
    int numFrames = 1;           // the frame count LoadSPR is given
    int draw = 0;                // the frame drawn
    const char *magic = nullptr; // when set: written in place of the right magic
    std::size_t cutTo = 0;       // when not 0: the seed's length
};

const Seed kSeeds[] = {
    {"small", 20, 10, 1},
    {"three_frames", 3, 2, 3, 2, 1},
    {"sky", 320, 49, 1},
    {"tall", 4, 200, 1},
    {"wide", 330, 4, 2, 2, 1},
    {"one_pixel", 1, 1, 1},
    {"short_file", 16, 16, 1, 1, 0, nullptr, 60},
    {"bad_magic", 4, 4, 1, 1, 0, "PELANDRy"},
    {"negative_size", -5, 2, 0},
};

// Every fifth pixel transparent, the others counting through the colours by sevens.
std::vector<std::uint8_t> pixels(std::size_t n) {
    std::vector<std::uint8_t> p(n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = i % 5 ? static_cast<std::uint8_t>(1 + (i * 7) % 255) : 0;
    return p;
}

std::vector<std::uint8_t> seedBytes(const Seed &s) {
    const long n = static_cast<long>(s.sizeX) * s.sizeY * s.frames;
    std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(s.numFrames),
                                   static_cast<std::uint8_t>(s.draw)};
    const std::vector<std::uint8_t> file = formats::spriteBytes(
        {static_cast<std::int16_t>(s.sizeX), static_cast<std::int16_t>(s.sizeY),
         pixels(n > 0 ? static_cast<std::size_t>(n) : 0)});
    b.insert(b.end(), file.begin(), file.end());
    if (s.magic) std::memcpy(b.data() + 2, s.magic, sizeof formats::kSpriteMagic);
    if (s.cutTo) b.resize(s.cutTo);
    return b;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprite_seeds DIR\n");
        return 2;
    }
    for (const Seed &s : kSeeds) {
        const std::string path = std::string(argv[1]) + "/" + s.name;
        if (!formats::writeFile(path, seedBytes(s))) {
            std::fprintf(stderr, "sprite_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
