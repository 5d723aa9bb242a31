// The reporter behind runAndCompare: it passes every run to the console reporter and keeps,
// per benchmark function, the time an iteration and the counters of one run: the median of
// repeated runs when they are summed up, else the fastest run.
#include "compare.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchsupport {
namespace {

// A figure starts at 0 ns when its map entry is made; Keeper overwrites it at once, so that 0 is
// not compared as a time.
struct Figure {
    double ns = 0; // per iteration
    benchmark::UserCounters counters;
    bool median = false; // the median of repeated runs
};

// The factor that turns a time in the benchmark's own unit into nanoseconds, so that figures in
// different units compare: 1.5 in microseconds becomes 1.5 * 1e3 = 1500.
double nanoseconds(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond:
        return 1;
    case benchmark::kMicrosecond:
        return 1e3;
    case benchmark::kMillisecond:
        return 1e6;
    case benchmark::kSecond:
        return 1e9;
    }
    return 1;
}

// "812 ns", "20.4 us", "1.93 ms".
std::string shortTime(double ns) {
    char b[32];
    // Three digits, and never "1e+03": a figure that rounds up to 1000 takes the next unit.
    if (ns < 999.5)
        std::snprintf(b, sizeof b, "%.3g ns", ns);
    else if (ns < 999.5e3)
        std::snprintf(b, sizeof b, "%.3g us", ns / 1e3);
    else if (ns < 999.5e6)
        std::snprintf(b, sizeof b, "%.3g ms", ns / 1e6);
    else
        std::snprintf(b, sizeof b, "%.3g s", ns / 1e9);
    return b;
}

class Keeper final : public benchmark::ConsoleReporter {
  public:
    // Coloured only on a terminal: a reporter of our own is not told the --benchmark_color flag.
    Keeper() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, Figure> figures;
    // Runs that reported an error; above 0 it makes runAndCompare return 1.
    int errors = 0;

    void ReportRuns(const std::vector<Run> &runs) override {
        // The base class prints the usual table; without this call the runs would be kept but not
        // shown.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            // Skipped before the map is touched, so a benchmark with nothing but failed runs has
            // no figure and its goal prints no line.
            if (r.error_occurred) {
                ++errors;
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // The other aggregates, such as the mean and the deviation, are not times of a run and
            // would spoil the minimum.
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const double ns = r.GetAdjustedRealTime() * nanoseconds(r.time_unit);
            // The key is the function's name without arguments, so variants of one function share
            // an entry. Runs of 900, 850 and 870 ns leave 850; a median of 870 then replaces it,
            // slower or not, and nothing later replaces a median. The counters are stored with the
            // time they belong to.
            auto [it, fresh] = figures.try_emplace(r.run_name.function_name);
            if (median && !it->second.median)
                it->second = {ns, r.counters, true};
            else if (!it->second.median && (fresh || ns < it->second.ns))
                it->second = {ns, r.counters, median};
        }
    }
};

void printGoal(const Goal &g, const std::map<std::string, Figure> &figures, int &missed) {
    const auto it = figures.find(g.benchmark);
    if (it == figures.end()) return;
    const Figure &f = it->second;
    std::string figure = shortTime(f.ns), goal;
    // Each limit that is set can only turn this false; with no limit set the line shows the figure
    // without a verdict.
    bool met = true;
    if (g.reference) {
        const auto ref = figures.find(g.reference);
        if (ref == figures.end()) return;
        // Above 1 is slower than the reference: 30 ns against 20 ns gives 1.50 x.
        const double times = f.ns / ref->second.ns;
        char b[160];
        std::snprintf(b, sizeof b, "%s, %.2f x %s (%s)", figure.c_str(), times, g.reference,
                      shortTime(ref->second.ns).c_str());
        figure = b;
        if (g.within) {
            std::snprintf(b, sizeof b, "within %g x", g.within);
            goal = b;
            met = times <= g.within;
        }
    }
    if (g.underNs) {
        goal += (goal.empty() ? "under " : ", under ") + shortTime(g.underNs);
        met = met && f.ns <= g.underNs;
    }
    if (g.counter) {
        const auto c = f.counters.find(g.counter);
        // A counter the benchmark did not report counts as 0, so it misses any atLeast above 0.
        const double v = c == f.counters.end() ? 0 : c->second.value;
        char b[96];
        std::snprintf(b, sizeof b, ", %s %.4g", g.counter, v);
        figure += b;
        std::snprintf(b, sizeof b, "%s%s over %g", goal.empty() ? "" : ", ", g.counter, g.atLeast);
        goal += b;
        met = met && v >= g.atLeast;
    }
    if (!met) ++missed;
    // The joined goal text is a temporary that lives until printf returns, so its c_str() stays
    // valid for the call.
    std::printf("  %-34s %-52s %s%s\n", g.benchmark, figure.c_str(),
                goal.empty() ? "" : ("goal " + goal + ": ").c_str(),
                goal.empty() ? ""
                : met        ? "met"
                             : "MISSED");
}

} // namespace

int runAndCompare(int argc, char **argv, std::span<const Goal> goals) {
    benchmark::Initialize(&argc, argv);
    // Initialize has by now removed the flags it knows from argv, so whatever is left is a
    // mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();

    std::printf("\nBeside their references, measured in this run:\n");
    int missed = 0;
    for (const Goal &g : goals) printGoal(g, keeper.figures, missed);
    if (missed) std::printf("  %d goal%s missed\n", missed, missed == 1 ? "" : "s");
    if (keeper.errors)
        std::printf("  %d benchmark%s ended with an error\n", keeper.errors,
                    keeper.errors == 1 ? "" : "s");
    std::fflush(stdout);
    return keeper.errors ? 1 : 0;
}

} // namespace benchsupport
