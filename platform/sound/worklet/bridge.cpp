// The calls of bridge.h, into the page object's `worklet` member (engine.js).
#include <sound/worklet/bridge.h>

#include <emscripten.h>

#include <vector>

namespace sound::worklet {
namespace {

// clang-format off
EM_JS(void, pagePlay, (int song, const std::uint8_t *bytes, int size, int loop,
                       double stepSeconds), {
    Module.ruxPage.worklet.play(song, HEAPU8.slice(bytes, bytes + size), loop !== 0,
                                stepSeconds);
});
EM_JS(void, pageStop, (), { Module.ruxPage.worklet.stop(); });
EM_JS(void, pageSetGain, (int gain, double fromStep), {
    Module.ruxPage.worklet.setGain(gain, fromStep);
});
// A double's byte address shifted right by 3 is its index in HEAPF64: out = 4096 with max = 2
// gives elements 512 to 517. The subarray shares the module's memory, so what the page writes
// there lands in the caller's buffer.
EM_JS(int, pageTakeSteps, (int song, double *out, int max), {
    return Module.ruxPage.worklet.takeSteps(song, HEAPF64.subarray(out >> 3, (out >> 3) + 3 * max));
});
EM_JS(double, pageHeardFrame, (), { return Module.ruxPage.worklet.heardFrame(); });
EM_JS(void, pageHeardPlace, (int pattern, int row), {
    Module.ruxPage.worklet.heardPlace(pattern, row);
});
// clang-format on

} // namespace

// The page gets its own copy of the bytes, made by slice in pagePlay, so the caller may free or
// change them afterwards.
void play(int song, const std::uint8_t *bytes, std::size_t size, bool loop, double stepSeconds) {
    pagePlay(song, bytes, static_cast<int>(size), loop ? 1 : 0, stepSeconds);
}

void stop() {
    pageStop();
}

void setGain(int gain, std::int64_t fromStep) {
    // A double holds whole steps exactly up to 2^53.
    pageSetGain(gain, static_cast<double>(fromStep));
}

std::size_t takeSteps(int song, Step *out, std::size_t max) {
    // Three doubles a step, in the order end, pattern, row: step 1 lies at elements 3, 4 and 5.
    std::vector<double> triples(3 * max);
    const auto n =
        static_cast<std::size_t>(pageTakeSteps(song, triples.data(), static_cast<int>(max)));
    // Relies on the page returning a count from 0 to max, the room in both arrays.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = {triples[3 * i], static_cast<int>(triples[3 * i + 1]),
                  static_cast<int>(triples[3 * i + 2])};
    return n;
}

double heardFrame() {
    return pageHeardFrame();
}

void heardPlace(int pattern, int row) {
    pageHeardPlace(pattern, row);
}

} // namespace sound::worklet
