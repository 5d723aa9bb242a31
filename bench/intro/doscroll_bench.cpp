// One whole sky-and-water frame (DoScroll) with the generated pictures.
#include <INTROSPR.H>
#include <SCROLL.H>
#include <modex/modex.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

static void BM_DoScroll(benchmark::State &state) {
    static bool loaded = false;
    // The library may call this function several times while it settles the iteration count; the
    // static flag keeps the mode set and picture load to the first successful call, outside the
    // timed loop.
    if (!loaded) {
        if (chdir(RUX_DATA_DIR) != 0) {
            state.SkipWithError("no data folder");
            return;
        }
        SET_VGA_MODEX(0, 320, 200, 4);
        LoadSprites();
        loaded = true;
    }
    for (auto _ : state) {
        DoScroll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DoScroll);

BENCHMARK_MAIN();
