// Write of one line of text in the toolkit demo's font (its cells are the largest a font
// may have, near 127 pixels), left-aligned and centred, and the heap allocations it makes.
#include "INPUT.H"

#include <allocations.h>

#include <modex/modex.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kFont = std::string(RUX_DATA_DIR) + "/demo.fnt";
constexpr const char *kLine = "Armies arrive by the shipload, heroes are";

void RunWrite(benchmark::State &state, int justify, int x) {
    SET_VGA_MODEX(0, 320, 200, 4);
    unsigned char *font = LoadFont(kFont.c_str());
    const long before = benchsupport::allocations();
    for (auto _ : state) {
        Write(font, justify, x, 100, "%s", kLine);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_write"] =
        benchmark::Counter(static_cast<double>(benchsupport::allocations() - before),
                           benchmark::Counter::kAvgIterations);
    delete[] font;
}

void BM_Write_Line(benchmark::State &s) {
    RunWrite(s, 0, 0);
}
void BM_Write_LineCentred(benchmark::State &s) {
    RunWrite(s, 1, 160);
}

BENCHMARK(BM_Write_Line);
BENCHMARK(BM_Write_LineCentred);

} // namespace
