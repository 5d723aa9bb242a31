// Loading the intro's score, from its file and from memory (the parse alone); goal: under
// 1 ms from the file.
#include <SHOWFILE.H>
#include <compare.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "amf.h"

namespace {

const std::string kScore = std::string(RUX_DATA_DIR) + "/" + ShowFiles[ModuleFile].Name;

void LoadScoreFromFile(benchmark::State &state) {
    for (auto _ : state) {
        MODULE *m = ampLoadAMF(kScore.c_str(), 0);
        if (!m) {
            state.SkipWithError("the score not loaded");
            break;
        }
        // The free below is inside the timed loop, so the figure covers loading and releasing
        // together; without it each pass would leak a module.
        benchmark::DoNotOptimize(m);
        ampFreeModule(m);
    }
}
BENCHMARK(LoadScoreFromFile)->Unit(benchmark::kMicrosecond);

void LoadScoreFromMemory(benchmark::State &state) {
    std::vector<uint8_t> bytes;
    if (std::FILE *f = std::fopen(kScore.c_str(), "rb")) {
        // Read once, before the timed loop, so this reading stays out of the figure. c is an int
        // so that a 0xFF byte stays distinct from EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    for (auto _ : state) {
        MODULE *m = ampLoadAMFMemory(bytes.data(), bytes.size(), 0);
        if (!m) {
            state.SkipWithError("the score not loaded");
            break;
        }
        benchmark::DoNotOptimize(m);
        ampFreeModule(m);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(LoadScoreFromMemory)->Unit(benchmark::kMicrosecond);

// 1e6 ns is 1000 in the microseconds the benchmarks print. The memory row sets neither within nor
// underNs, so its time is only shown beside the file's.
const benchsupport::Goal kGoals[] = {
    {.benchmark = "LoadScoreFromFile", .underNs = 1e6},
    {.benchmark = "LoadScoreFromMemory", .reference = "LoadScoreFromFile"},
};

} // namespace

int main(int argc, char **argv) {
    return benchsupport::runAndCompare(argc, argv, kGoals);
}
