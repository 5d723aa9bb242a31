// Fuzzes LoadSCR and InRawData. Input byte 0 picks the loader (bit 0) and byte 1 the page
// number (-2 to 5); for LoadSCR the rest is the screen file, for InRawData its first 765
// bytes (or fewer) are the raw palette file and the remainder the raw image file.
// Promises checked: the active and display pages stay as they were; no page but the target
// changes; the colour the loader has no record for (255, or 0) and the colours past the
// end of a short file stay untouched, and the colours it sets are the file's.
#include "memfile.h"

#include <SCREEN.H>

#include <modex/modex.h>
#include <modex/modex_state.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kColourBytes = 765;

void Mark() {
    for (int p = 0; p < 4; ++p) modex::mutablePage(p).fill(static_cast<std::uint8_t>(100 + p));
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 1 + i % 62, 2, 3);
}

bool Marked(int i) {
    const auto &d = modex::dac();
    return d[i * 3] == 1 + i % 62 && d[i * 3 + 1] == 2 && d[i * 3 + 2] == 3;
}

bool Holds(int i, const std::uint8_t *rec) {
    const auto &d = modex::dac();
    return d[i * 3] == (rec[0] & 63) && d[i * 3 + 1] == (rec[1] & 63) &&
           d[i * 3 + 2] == (rec[2] & 63);
}

// Page p as Mark leaves it, compared whole rather than pixel by pixel.
bool PageMarked(int p) {
    static const auto marked = [] {
        std::array<modex::Page, 4> pages;
        for (int q = 0; q < 4; ++q) pages[q].fill(static_cast<std::uint8_t>(100 + q));
        return pages;
    }();
    return std::memcmp(modex::page(p).data(), marked[p].data(), modex::kPageSize) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    static fuzz::MemFile first("screen"), second("image");
    const bool raw = data[0] & 1;
    const int pageno = data[1] % 8 - 2;
    const std::uint8_t *rest = data + 2;
    const std::size_t restSize = size - 2;

    modex::reset();
    Mark();
    SET_ACTIVE_PAGE(1); // shown: page 0
    // Colour k is set from bytes 3k..3k+2 of colours the file holds whole.
    std::size_t colourBytes = std::min(restSize, kColourBytes);
    if (!raw) {
        first.set(rest, restSize);
        LoadSCR(first.path(), pageno);
        if (!Marked(255)) std::abort();
        for (int k = 0; k < 255; ++k) {
            const bool held = std::size_t(3 * k + 3) <= colourBytes;
            if (held ? !Holds(k, rest + 3 * k) : !Marked(k)) std::abort();
        }
    } else {
        first.set(rest, colourBytes);
        second.set(rest + colourBytes, restSize - colourBytes);
        InRawData(second.path(), first.path(), pageno);
        if (!Marked(0)) std::abort();
        for (int i = 0; i < 255; ++i) {
            const bool held = std::size_t(3 * i + 3) <= colourBytes;
            if (held ? !Holds(255 - i, rest + 3 * i) : !Marked(255 - i)) std::abort();
        }
    }
    if (GET_ACTIVE_PAGE() != 1 || modex::displayPage() != 0) std::abort();
    const int target = pageno >= 0 && pageno <= 3 ? pageno : 1;
    for (int p = 0; p < 4; ++p)
        if (p != target && !PageMarked(p)) std::abort();
    return 0;
}
