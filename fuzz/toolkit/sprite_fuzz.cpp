// Fuzzes LoadSPR and the drawing of what it loads. The first two input bytes are the frame
// count and the frame to draw; the rest is the sprite file, read through a memfd path.
// Promise checked: a sprite that loads draws at every edge without a fault, and Draw leaves
// column 319 and rows 192-199 alone except when placed exactly at X = 319 or Y = 192.
#include "ACTOR.H"
#include "INPUT.H"

#include <dos/dos.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The checks sweep the page hundreds of times an input: kept out of the coverage
// instrumentation, which would otherwise cost most of the time and add nothing to learn from.
#define RUX_NO_COVERAGE __attribute__((no_sanitize("coverage")))

// Clears what Draw must leave alone on page 0: column 319 and rows 192-199.
RUX_NO_COVERAGE void ClearOutsideClipArea() {
    modex::Page &p = modex::mutablePage(0);
    for (int y = 0; y < 192; ++y) p[std::size_t(y) * modex::kWidth + 319] = 0;
    std::memset(p.data() + 192 * modex::kWidth, 0, modex::kPageSize - 192 * modex::kWidth);
}

// True when something has been written there since ClearOutsideClipArea.
RUX_NO_COVERAGE bool TouchedOutsideClipArea() {
    const std::uint8_t *p = modex::page(0).data();
    unsigned touched = 0;
    for (int y = 0; y < 192; ++y) touched |= p[y * modex::kWidth + 319];
    for (int i = 192 * modex::kWidth; i < modex::kPageSize; ++i) touched |= p[i];
    return touched != 0;
}

void DrawEverywhere(SpriteType &s) {
    const int w = s.SizeX, h = s.SizeY;
    const int xs[] = {-w, -w + 1, 0, 10, 319 - w, 320 - w, 318, 319, 320};
    const int ys[] = {-h, -h + 1, 0, 10, 192 - h, 193 - h, 191, 192, 193};
    for (int x : xs)
        for (int y : ys) {
            ClearOutsideClipArea();
            s.X = static_cast<short>(x);
            s.Y = static_cast<short>(y);
            Draw(&s);
            if (x != 319 && y != 192 && TouchedOutsideClipArea()) std::abort();
        }
    s.X = 0;
    s.Y = 0;
    NCDraw(&s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    static const int fd = memfd_create("sprite", 0);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data + 2, size - 2, 0) != ssize_t(size - 2))
        std::abort();
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);

    SpriteType s{};
    try {
        LoadSPR(path.c_str(), static_cast<signed char>(data[0]), 0, &s);
    } catch (const ToolkitExit &e) {
        if (e.status != 255) std::abort();
        dos::reset();
        return 0;
    }
    // The asked frame, the first and the last; Draw depends only on the frame and the place,
    // so a frame already drawn is not drawn again.
    const signed char frames[] = {static_cast<signed char>(data[1]), 0,
                                  static_cast<signed char>(s.NumFrames - 1)};
    for (int i = 0; i < 3; ++i) {
        if (std::find(frames, frames + i, frames[i]) != frames + i) continue;
        s.CurFrame = frames[i];
        DrawEverywhere(s);
    }
    delete[] s.Data;
    delete[] s.ClipData;
    return 0;
}
