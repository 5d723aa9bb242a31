// Fuzzes readWav; the input is the WAV file.
// Promises checked: a refused file names its fault (check.h); a WAV read is in a plain format
// and holds whole frames; written back by wavBytes it is the file, but for the value of the
// pad byte behind odd data, and reads as the same format and samples.
#include "check.h"

#include <formats/wav.h>

#include <algorithm>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readWav(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::Wav &w = r.value();
    require(w.format.plain(), "a format that is not plain was accepted");
    require(w.samples.size() % static_cast<std::size_t>(w.format.blockAlign()) == 0,
            "a part of a frame was accepted");

    const auto written = formats::wavBytes(w.format, w.samples);
    const std::size_t compared = written.size() - w.samples.size() % 2;
    require(written.size() == size && std::equal(written.begin(), written.begin() + compared, data),
            "written back, the WAV differs");
    const auto again = formats::readWav(written);
    require(bool(again), "written back, the WAV is refused");
    const formats::WavFormat &a = again.value().format;
    require(a.rate == w.format.rate && a.channels == w.format.channels && a.bits == w.format.bits,
            "written back, the format differs");
    require(again.value().samples == w.samples, "written back, the samples differ");
    return 0;
}
