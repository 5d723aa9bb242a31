// The whole show headless with its sound, as ruxrender runs it: from the start to the end of
// the closing fade, the mixed sound written to a WAV file. Its speed is given as the ratio of
// the show's own length (the time of its last retrace in the trace) to the wall-clock time
// the run took: x_real_time. Then the quick looks of a modder: the picture of one position of
// the music (--at) and the pictures of the credit changes with their contact sheet
// (--credits), each a whole ruxrender run on the shipped data.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

const std::string kScratch = RUX_BENCH_SCRATCH;

// The time column of the trace's last line, in seconds; 0 when there is none.
double showSeconds(const std::string &trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') last = line;
    const auto tab = last.find('\t');
    return tab == std::string::npos ? 0 : std::stod(last.substr(tab + 1));
}

// Runs ruxrender on the shipped data with `options`, its summary line going to /dev/null;
// its exit status, or -1 when it could not start.
int runRender(std::vector<std::string> options) {
    options.insert(options.begin(), {RUXRENDER_PATH, "--data", RUX_DATA_DIR});
    std::vector<char *> argv;
    for (std::string &a : options) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runShow(const std::string &trace, const std::string &wav) {
    return runRender({"--trace", trace, "--wav", wav});
}

void BM_WholeShowHeadlessWithSound(benchmark::State &state) {
    const std::string trace = kScratch + "/show.tsv", wav = kScratch + "/show.wav";
    double wall = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int status = runShow(trace, wav);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (status != 0) return state.SkipWithError("ruxrender failed");
    }
    const double show = showSeconds(trace);
    state.counters["show_seconds"] = show;
    state.counters["x_real_time"] = show * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_WholeShowHeadlessWithSound)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void timeRun(benchmark::State &state, const std::vector<std::string> &options) {
    for (auto _ : state)
        if (runRender(options) != 0) return state.SkipWithError("ruxrender failed");
}

// The picture of pattern 4, row 0: a third of the way into the music.
void BM_PreviewAtPosition(benchmark::State &state) {
    timeRun(state, {"--at", "4:0", "--png", kScratch + "/at.png"});
}
BENCHMARK(BM_PreviewAtPosition)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight credit pictures and their sheet, which takes the whole show.
void BM_PreviewCredits(benchmark::State &state) {
    timeRun(state, {"--credits", kScratch + "/credits"});
}
BENCHMARK(BM_PreviewCredits)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
