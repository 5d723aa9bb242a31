// Fuzzes LoadPal; the input is the palette file.
// Promises checked: records are applied from entry 0 in order up to the first one holding a
// 255 (that one too when its red is not 255), each as its levels' low six bits, and every
// entry no record reached stays untouched.
#include "memfile.h"

#include <COLORMP.H>

#include <modex/modex.h>
#include <modex/modex_state.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::MemFile file("palette");
    file.set(data, size);
    modex::reset();
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 1 + i % 62, 2, 3);
    LoadPal(file.path());

    // The last record applied to each entry, or none (records past 256 wrap to entry 0).
    const std::uint8_t *last[256] = {};
    for (std::size_t at = 0, n = 0; at + 3 <= size; at += 3) {
        const std::uint8_t *rec = data + at;
        if (rec[0] != 255) last[n++ % 256] = rec;
        if (rec[0] == 255 || rec[1] == 255 || rec[2] == 255) break;
    }
    const auto &d = modex::dac();
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t want[3] = {
            static_cast<std::uint8_t>(last[i] ? last[i][0] & 63 : 1 + i % 62),
            static_cast<std::uint8_t>(last[i] ? last[i][1] & 63 : 2),
            static_cast<std::uint8_t>(last[i] ? last[i][2] & 63 : 3)};
        for (int c = 0; c < 3; ++c)
            if (d[i * 3 + c] != want[c]) std::abort();
    }
    return 0;
}
