// Fuzzes readRawPalette; the input is the raw palette file.
// Promises checked: a refused file names its fault (check.h); a raw palette read has colours
// 1-255 of levels 0-63 and entry 0 black, and written back by rawPaletteBytes it is the file,
// byte for byte.
#include "check.h"

#include <formats/screen.h>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readRawPalette(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::RawPalette &p = r.value();
    for (const formats::Rgb &c : p.byEntry)
        require(c.r <= formats::kMaxLevel && c.g <= formats::kMaxLevel && c.b <= formats::kMaxLevel,
                "a level over 63 was accepted");
    require(p.byEntry[0].r == 0 && p.byEntry[0].g == 0 && p.byEntry[0].b == 0,
            "entry 0, not in the file, is not black");
    require(fuzz::sameBytes(formats::rawPaletteBytes(p), file),
            "written back, the raw palette differs");
    return 0;
}
