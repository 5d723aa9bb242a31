// Fuzzes readSprite; the input is the sprite file, read for 0 frames (the header alone), for
// 1, for the n whole frames it holds within the block limit, and for n + 1.
// Promises checked: a refused file names its fault (check.h); a sprite read holds exactly the
// frames asked for, and written back by spriteBytes it is the file's header and those frames;
// n frames are read, and n + 1 are refused at the end of the file, or at the sizes when they
// would pass the block limit.
#include "check.h"

#include <formats/sprite.h>

#include <algorithm>
#include <cstddef>

namespace {

using fuzz::require;

formats::Read<formats::Sprite> readChecked(std::span<const std::uint8_t> file, unsigned frames) {
    auto r = formats::readSprite(file, frames);
    if (!r) {
        fuzz::requireFault(r, file);
        return r;
    }
    const formats::Sprite &s = r.value();
    require(s.sizeX >= 1 && s.sizeY >= 1, "a size below 1 was accepted");
    require(s.pixels.size() == s.frameBytes() * frames, "not the frames asked for");
    const auto written = formats::spriteBytes(s);
    require(written.size() <= file.size() &&
                std::equal(written.begin(), written.end(), file.begin()),
            "written back, the sprite is not the file's first bytes");
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto header = readChecked(file, 0);
    readChecked(file, 1);
    if (!header) return 0;

    const std::size_t frame = header.value().frameBytes();
    const std::size_t held = (size - sizeof(formats::SpriteHeader)) / frame;
    const std::size_t fit = formats::kMaxSpriteBlock / frame;
    const auto n = static_cast<unsigned>(std::min(held, fit));
    if (n >= 1) require(bool(readChecked(file, n)), "the frames the file holds were refused");
    const auto more = readChecked(file, n + 1);
    require(!more, "more frames than the file holds were read");
    const std::size_t where = held >= fit ? offsetof(formats::SpriteHeader, sizeX) : size;
    require(more.fault().offset == where, "one frame too many refused at the wrong offset");
    return 0;
}
