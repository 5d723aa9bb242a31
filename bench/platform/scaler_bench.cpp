// The window's own scaler, a frame of the show into the window's surface, beside a memcpy of
// the bytes it writes: at 960 x 720 (the window as it opens) and 1920 x 1080 (full screen,
// a 1440 x 1080 area between bars). It runs at every retrace and must allocate nothing.
#include <allocations.h>
#include <compare.h>

#include <host/sdl/scaler.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 320, kH = 200;

void scaleInto(benchmark::State &state, int w, int h) {
    std::vector<std::uint8_t> picture(kW * kH);
    for (int i = 0; i < kW * kH; ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + i / kW);
    std::vector<std::uint32_t> lut(256), out(static_cast<std::size_t>(w) * h);
    for (std::uint32_t i = 0; i < 256; ++i) lut[i] = i * 0x010203u;
    host::sdl::Scaler scaler;
    scaler.resize(kW, kH, w, h);
    scaler.fillBorders(out.data(), w * 4, 0);
    const long before = benchsupport::allocations();
    for (auto _ : state) {
        scaler.scale(picture.data(), lut.data(), out.data(), w * 4);
        benchmark::ClobberMemory();
    }
    const long made = benchsupport::allocations() - before;
    const auto area = scaler.area();
    state.SetBytesProcessed(state.iterations() * area.w * area.h * 4);
    if (made) state.SkipWithError("the scaler allocated from the heap");
}

// A memcpy of the bytes of an area of w x h pixels, from a buffer as large.
void memcpyArea(benchmark::State &state, int w, int h) {
    const std::size_t n = static_cast<std::size_t>(w) * h * 4;
    std::vector<std::uint8_t> from(n, 3), to(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_memcpy_960x720(benchmark::State &state) {
    memcpyArea(state, 960, 720);
}
void BM_scale_960x720(benchmark::State &state) {
    scaleInto(state, 960, 720);
}
void BM_memcpy_1440x1080(benchmark::State &state) {
    memcpyArea(state, 1440, 1080);
}
void BM_scale_1920x1080(benchmark::State &state) {
    scaleInto(state, 1920, 1080);
}

BENCHMARK(BM_memcpy_960x720);
BENCHMARK(BM_scale_960x720);
BENCHMARK(BM_memcpy_1440x1080);
BENCHMARK(BM_scale_1920x1080);

// The window may cost a quarter of a core, 3.57 ms of each 14.27 ms retrace, of which the
// scaler may take a fifth at 960 x 720 (0.7 ms) and, full screen, a tenth of the retrace
// (1.4 ms); and it writes each byte of the area about once, with a pass across each source
// row besides, so it stays within a few times a plain copy of what it writes.
const benchsupport::Goal kGoals[] = {
    {.benchmark = "BM_scale_960x720",
     .reference = "BM_memcpy_960x720",
     .within = 4,
     .underNs = 700e3},
    {.benchmark = "BM_scale_1920x1080",
     .reference = "BM_memcpy_1440x1080",
     .within = 4,
     .underNs = 1.4e6},
};

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runAndCompare(argc, argv, kGoals);
}
