// Running ruxrender on a copy of the generated data in the test's scratch folder, and
// reading back its trace and dumps.
#pragma once

#include <support/process.h>
#include <support/scratch.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace intro_test {

namespace fs = std::filesystem;
using testsupport::readFile;

struct TraceLine {
    long frame;
    double time;
    int pattern, row, page;
    std::string c1, c3, pal, crc;
};

struct RunResult {
    int status = -1;
    std::string out, err;
    std::vector<TraceLine> trace;
};

// A folder `name` in the test's scratch folder holding a copy of the generated data files.
inline fs::path dataCopy(const std::string &name) {
    fs::path dir = testsupport::scratchDir() / name;
    fs::create_directories(dir);
    for (const auto &e : fs::directory_iterator(RUX_DATA_DIR))
        if (e.is_regular_file())
            fs::copy_file(e.path(), dir / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    return dir;
}

inline void writeFile(const fs::path &path, const std::vector<unsigned char> &bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
}

// Runs ruxrender with `args` on `dir`, with a trace into `dir`.
inline RunResult render(const fs::path &dir, std::vector<std::string> args) {
    const fs::path trace = dir / "trace.tsv";
    args.insert(args.begin(), {"--data", dir.string(), "--trace", trace.string()});
    testsupport::ProcessResult p = testsupport::runProgram(RUXRENDER_PATH, args);
    RunResult r{p.status, std::move(p.out), std::move(p.err), {}};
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
