// Fuzzes readScreen; the input is the screen file.
// Promises checked: a refused file names its fault (check.h); a screen read has 255 colours of
// levels 0-63 and 64,000 pixels, and written back by screenBytes it is the file, byte for byte.
#include "check.h"

#include <formats/screen.h>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readScreen(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::Screen &s = r.value();
    for (const formats::Rgb &c : s.colours)
        require(c.r <= formats::kMaxLevel && c.g <= formats::kMaxLevel && c.b <= formats::kMaxLevel,
                "a level over 63 was accepted");
    require(s.pixels.size() == formats::kScreenPixels, "not 64,000 pixels");
    require(fuzz::sameBytes(formats::screenBytes(s), file), "written back, the screen differs");
    return 0;
}
