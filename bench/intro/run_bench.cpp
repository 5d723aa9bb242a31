// The whole show headless with its sound, as ruxrender runs it: from the start to the end of
// the closing fade, the mixed sound written to a WAV file. Its speed is given as the ratio of
// the show's own length (the time of its last retrace in the trace) to the wall-clock time
// the run took: x_real_time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>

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

// Runs ruxrender to the end of the show, its summary line going to /dev/null; its exit
// status, or -1 when it could not start.
int runShow(const std::string &trace, const std::string &wav) {
    std::string args[] = {RUXRENDER_PATH, "--data", RUX_DATA_DIR, "--trace", trace, "--wav", wav};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

} // namespace
