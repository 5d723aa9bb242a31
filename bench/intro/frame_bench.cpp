// One whole frame of the show, and its sky and water (DoScroll) alone, with the generated
// pictures and music. A frame is DoScroll, DoText and DoSprites as the driver calls them,
// timed without the page flip's wait for the retrace, which moves the show on to the next
// frame (and mixes its sound) between the timed parts, so the frames timed are those of the
// show in their order, over and over. Nothing may be allocated in a frame: the heap
// allocations made in the timed parts are counted (allocations.h), and any is an error.
#include "show_setup.h"

#include <CAPTIONS.H>
#include <SCREEN.H>
#include <SCROLL.H>

#include <allocations.h>
#include <modex/modex_state.h>
#include <sound/amp.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_DoScroll(benchmark::State &state) {
    if (!benchshow::start()) return state.SkipWithError("no data folder");
    const long before = benchsupport::allocations();
    for (auto _ : state) {
        DoScroll();
        benchmark::ClobberMemory();
    }
    const long made = benchsupport::allocations() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made) state.SkipWithError("DoScroll allocated from the heap");
}
BENCHMARK(BM_DoScroll);

void BM_ShowFrame(benchmark::State &state) {
    if (!benchshow::start()) return state.SkipWithError("no data folder");
    long made = 0, flipMade = 0;
    const std::int64_t first = modex::retracesWaited();
    for (auto _ : state) {
        const long a = benchsupport::allocations();
        const auto t0 = Clock::now();
        DoScroll();
        DoText();
        DoSprites();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        const long b = benchsupport::allocations();
        Send();
        made += b - a;
        flipMade += benchsupport::allocations() - b;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_flip"] =
        benchmark::Counter(static_cast<double>(flipMade), benchmark::Counter::kAvgIterations);
    state.counters["frames_of_show"] = static_cast<double>(modex::retracesWaited() - first);
    state.counters["pattern_at_end"] = ampGetPattern();
    if (made) state.SkipWithError("a frame allocated from the heap");
}
BENCHMARK(BM_ShowFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
