// Reads and writes the sprite file, field by field in the order the toolkit's loader checks
// them: the header's length, the magic, the sizes, then the frame block.
#include <formats/sprite.h>

#include <formats/bytes.h>
#include <formats/file.h>
#include <formats/text.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace formats {
namespace {

// The cast reads the 16 bits as two's complement: bytes FF FF give -1, which checkSize then
// refuses, not a width of 65,535.
std::int16_t signed16(const std::uint8_t *p) {
    return static_cast<std::int16_t>(le16(p));
}

std::optional<Fault> checkSize(const char *name, int value, std::size_t offset) {
    if (value >= 1) return std::nullopt;
    return Fault{offset, std::string(name) + " " + std::to_string(value) + " is below 1"};
}

} // namespace

// The test keeps a negative size from turning into a huge unsigned count.
std::size_t Sprite::frameBytes() const {
    return sizeX > 0 && sizeY > 0 ? static_cast<std::size_t>(sizeX) * sizeY : 0;
}

// The division drops a frame that is cut short: 150 pixels of 10 x 10 frames count as 1. The test
// on frameBytes() avoids dividing by zero.
std::size_t Sprite::frames() const {
    return frameBytes() ? pixels.size() / frameBytes() : 0;
}

// Nothing is checked here, so column, row and frame must lie within `pixels`. In 4 x 3 frames, (1,
// 2) of frame 1 is index 12 + 8 + 1 = 21.
std::uint8_t Sprite::at(int x, int y, int frame) const {
    return pixels[frame * frameBytes() + static_cast<std::size_t>(y) * sizeX + x];
}

Read<Sprite> readSprite(Bytes file, unsigned frames) {
    SpriteHeader h;
    if (file.size() < sizeof h)
        return Fault{file.size(), "header ends " + byteCount(sizeof h - file.size()) + " short"};
    std::memcpy(&h, file.data(), sizeof h);

    // The first differing byte gives the fault its exact offset.
    const auto [mine, theirs] = std::mismatch(std::begin(h.magic), std::end(h.magic), kSpriteMagic);
    if (mine != std::end(h.magic))
        return Fault{static_cast<std::size_t>(mine - h.magic),
                     "wrong magic " + quoted(h.magic) + " (expected " + quoted(kSpriteMagic) + ")"};

    Sprite s;
    s.sizeX = signed16(h.sizeX);
    s.sizeY = signed16(h.sizeY);
    // Both sizes must pass before the block is computed, since frameBytes() would turn a bad size
    // into an empty block that fits any file.
    if (auto f = checkSize("SizeX", s.sizeX, offsetof(SpriteHeader, sizeX))) return *f;
    if (auto f = checkSize("SizeY", s.sizeY, offsetof(SpriteHeader, sizeY))) return *f;

    // At most 32,767 x 32,767 x 2^32 - 1: no overflow in 64 bits.
    const std::uint64_t block = std::uint64_t{s.frameBytes()} * frames;
    // The limit covers all requested frames together and is tested before the file's length. One
    // 320 x 200 frame takes 64,000 bytes and passes; two take 128,000 and are refused even if the
    // file holds them.
    if (block > kMaxSpriteBlock)
        return Fault{offsetof(SpriteHeader, sizeX), "frame block of " + std::to_string(block) +
                                                        " bytes is over " +
                                                        std::to_string(kMaxSpriteBlock)};
    const std::size_t held = file.size() - sizeof h;
    if (held < block)
        return Fault{file.size(), "frame block ends " + byteCount(block - held) + " short"};
    // Only the requested frames are copied, so `frames` 0 leaves `pixels` empty.
    s.pixels.assign(file.begin() + sizeof h, file.begin() + sizeof h + block);
    return s;
}

std::vector<std::uint8_t> spriteBytes(const Sprite &sprite) {
    ByteWriter out;
    out.raw(reinterpret_cast<const std::uint8_t *>(kSpriteMagic), sizeof kSpriteMagic);
    // The casts keep the bit pattern, so a negative size reads back as the same number through
    // signed16.
    out.u16(static_cast<std::uint16_t>(sprite.sizeX));
    out.u16(static_cast<std::uint16_t>(sprite.sizeY));
    out.raw(sprite.pixels.data(), sprite.pixels.size());
    return out.take();
}

bool writeSpriteFile(const std::string &path, const Sprite &sprite) {
    return writeFile(path, spriteBytes(sprite));
}

} // namespace formats
