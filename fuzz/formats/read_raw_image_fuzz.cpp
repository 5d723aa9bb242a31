// Fuzzes readRawImage; the input is the raw image file.
// Promises checked: a refused file names its fault (check.h); an image read has 64,000 pixels,
// and written back by rawImageBytes it is the file, byte for byte.
#include "check.h"

#include <formats/screen.h>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readRawImage(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    require(r.value().pixels.size() == formats::kScreenPixels, "not 64,000 pixels");
    require(fuzz::sameBytes(formats::rawImageBytes(r.value()), file),
            "written back, the raw image differs");
    return 0;
}
