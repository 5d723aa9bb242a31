// Running ruxrender on a data folder and reading back its trace and dumps.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace intro_test {

namespace fs = std::filesystem;

struct TraceLine {
    long frame;
    double time;
    int pattern, row, page;
    std::string c1, c3, pal, crc;
};

struct RunResult {
    int status = -1;
    std::string out;
    std::vector<TraceLine> trace;
};

// A scratch folder of this process holding a copy of the generated data files; ctest runs
// each test in a process of its own, several at a time.
inline fs::path dataCopy(const std::string &name) {
    fs::path dir =
        fs::temp_directory_path() / ("ruxintro_test_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto &e : fs::directory_iterator(RUX_DATA_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    return dir;
}

// Removes the scratch folders of this process when the test program ends.
struct ScratchCleanup : testing::Environment {
    void TearDown() override {
        std::string tag = "_" + std::to_string(getpid());
        for (const auto &e : fs::directory_iterator(fs::temp_directory_path())) {
            std::string n = e.path().filename().string();
            if (n.rfind("ruxintro_test_", 0) == 0 && n.size() > tag.size() &&
                n.compare(n.size() - tag.size(), tag.size(), tag) == 0)
                fs::remove_all(e.path());
        }
    }
};
inline testing::Environment *const kScratchCleanup =
    testing::AddGlobalTestEnvironment(new ScratchCleanup);

inline void writeFile(const fs::path &path, const std::vector<unsigned char> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
}

inline std::vector<unsigned char> readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs ruxrender with `args` on `dir`, with a trace; standard output and error are kept.
inline RunResult render(const fs::path &dir, const std::string &args) {
    fs::path trace = dir / "trace.tsv";
    fs::path out = dir / "out.txt";
    std::string cmd = std::string(RUXRENDER_PATH) + " --data '" + dir.string() + "' --trace '" +
                      trace.string() + "' " + args + " >'" + out.string() + "' 2>&1";
    RunResult r;
    int st = std::system(cmd.c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream o(out);
    r.out.assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
    std::ifstream t(trace);
    std::string line;
    std::getline(t, line); // header
    while (std::getline(t, line)) {
        std::istringstream s(line);
        TraceLine l;
        s >> l.frame >> l.time >> l.pattern >> l.row >> l.page >> l.c1 >> l.c3 >> l.pal >> l.crc;
        r.trace.push_back(l);
    }
    return r;
}

// The DAC of a dumped frame: 768 six-bit levels.
inline std::vector<unsigned char> dacOf(const fs::path &dumpDir, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.dac", frame);
    return readFile(dumpDir / name);
}

} // namespace intro_test
