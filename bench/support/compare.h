// The main of our benchmark programs: Google Benchmark's usual output, then each figure beside
// its reference measured in the same run and its goal, and the allocation checks' outcome.
#pragma once

#include <span>

namespace benchsupport {

// What a benchmark (named by its function, as BENCHMARK registered it) is held to. Fields
// left 0 or null set no goal.
struct Goal {
    const char *benchmark;
    const char *reference = nullptr; // a benchmark of the same program it is compared with
    double within = 0;               // the most times the reference's time an iteration may take
    double underNs = 0;              // the most nanoseconds an iteration may take
    const char *counter = nullptr;   // a counter of the benchmark that must reach atLeast
    double atLeast = 0;
};

// Runs the benchmarks the command line selects, then prints the goals' table (a goal whose
// benchmarks were not run is left out). Of repeated runs the median counts when Google
// Benchmark sums them up (--benchmark_repetitions), else the fastest. Returns 1 when
// a benchmark ended with an error (an allocation where none is allowed is one), 2 for a
// wrong command line, else 0: a goal missed on a busy machine is shown, not an error.
int runAndCompare(int argc, char **argv, std::span<const Goal> goals);

} // namespace benchsupport
