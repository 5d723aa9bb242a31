// Sprite file reading and writing for the generator and its preview.
#include "picture.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace pictures {
namespace {

constexpr char kMagic[8] = {'P', 'E', 'L', 'A', 'N', 'D', 'R', 'Y'};

struct SpriteHeader {
    char magic[8];
    std::uint8_t sizeX[2], sizeY[2]; // little-endian, signed
};
static_assert(sizeof(SpriteHeader) == 12);

void putLe16(std::uint8_t out[2], int v) {
    out[0] = static_cast<std::uint8_t>(v & 0xFF);
    out[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

int getLe16(const std::uint8_t in[2]) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
}

} // namespace

bool writeSprite(const Picture &pic, const std::string &path) {
    SpriteHeader h;
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    putLe16(h.sizeX, pic.width);
    putLe16(h.sizeY, pic.height);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&h, sizeof h, 1, f) == 1;
    ok = ok && std::fwrite(pic.pixels.data(), 1, pic.pixels.size(), f) == pic.pixels.size();
    return std::fclose(f) == 0 && ok;
}

std::optional<Picture> readSprite(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    SpriteHeader h;
    std::optional<Picture> result;
    if (std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0) {
        const int w = getLe16(h.sizeX), ht = getLe16(h.sizeY);
        if (w > 0 && ht > 0) {
            Picture pic(w, ht);
            if (std::fread(pic.pixels.data(), 1, pic.pixels.size(), f) == pic.pixels.size())
                result = std::move(pic);
        }
    }
    std::fclose(f);
    return result;
}

} // namespace pictures
