// The calls of worklet.h, into the page's script.
#include <sound/worklet/bridge.h>

#include <emscripten.h>

#include <algorithm>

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
EM_JS(int, pageTakeSteps, (int song, double *out, int max), {
    return Module.ruxPage.worklet.takeSteps(song, HEAPF64.subarray(out >> 3, (out >> 3) + 3 * max));
});
EM_JS(double, pageHeardFrame, (), { return Module.ruxPage.worklet.heardFrame(); });
EM_JS(void, pageHeardPlace, (int pattern, int row), {
    Module.ruxPage.worklet.heardPlace(pattern, row);
});
// clang-format on

} // namespace

void play(int song, const std::uint8_t *bytes, std::size_t size, bool loop, double stepSeconds) {
    pagePlay(song, bytes, static_cast<int>(size), loop ? 1 : 0, stepSeconds);
}

void stop() {
    pageStop();
}

void setGain(int gain, std::int64_t fromStep) {
    pageSetGain(gain, static_cast<double>(fromStep));
}

std::size_t takeSteps(int song, Step *out, std::size_t max) {
    double triples[3 * 64];
    std::size_t taken = 0;
    while (taken < max) {
        const int want = static_cast<int>(std::min<std::size_t>(64, max - taken));
        const int n = pageTakeSteps(song, triples, want);
        for (int i = 0; i < n; ++i)
            out[taken++] = {triples[3 * i], static_cast<int>(triples[3 * i + 1]),
                            static_cast<int>(triples[3 * i + 2])};
        if (n < want) break;
    }
    return taken;
}

double heardFrame() {
    return pageHeardFrame();
}

void heardPlace(int pattern, int row) {
    pageHeardPlace(pattern, row);
}

} // namespace sound::worklet
