// Fuzzes readMod; the input is the module file.
// Promises checked: a refused file names its fault (check.h); a module read holds a pattern
// for every order entry and each sample's bytes as its length says; written back by modBytes
// it is the file, and reads as the same module.
#include "check.h"

#include <formats/mod.h>

#include <algorithm>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const auto r = formats::readMod(file);
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::Mod &m = r.value();
    for (std::uint8_t p : m.orders) require(p < m.patterns.size(), "an order names no pattern");
    for (const formats::ModSample &s : m.samples)
        require(s.bytes.size() == 2 * std::size_t{s.words}, "a sample's bytes miss its length");

    const auto written = formats::modBytes(m);
    require(written.size() == size && std::equal(written.begin(), written.end(), data),
            "written back, the module differs");
    const auto again = formats::readMod(written);
    require(bool(again), "written back, the module is refused");
    require(formats::modBytes(again.value()) == written,
            "written back, the module reads otherwise");
    return 0;
}
