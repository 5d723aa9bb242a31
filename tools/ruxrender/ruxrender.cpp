// ruxrender: runs the intro on the headless backend (virtual clock, no window) and records
// its frames as a trace, PNG pictures or raw dumps.
#include "frame_writer.h"

#include <RUXINTRO.H>
#include <sound/amp.h>
#include <dos/dos.h>
#include <modex/modex_state.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFrameLimit = 100000; // a show that never ends stops here
constexpr unsigned short kSpace = 0x3920;

const char kUsage[] = "usage: ruxrender [--data DIR] [--key-at N] [--stop-after N] "
                      "[--trace FILE] [--png-dir DIR] [--png-every K] [--dump-dir DIR]\n";

struct Options {
    std::string data = ".";
    std::optional<std::int64_t> keyAt, stopAfter;
    std::string trace, pngDir, dumpDir;
    std::int64_t pngEvery = 1;
};

std::optional<std::int64_t> number(const char *s, std::int64_t min) {
    std::int64_t v = 0;
    const char *end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, v);
    if (ec != std::errc() || p != end || v < min) return std::nullopt;
    return v;
}

std::optional<Options> parse(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const char *v = argv[++i];
        if (a == "--data")
            o.data = v;
        else if (a == "--trace")
            o.trace = v;
        else if (a == "--png-dir")
            o.pngDir = v;
        else if (a == "--dump-dir")
            o.dumpDir = v;
        else if (a == "--key-at" || a == "--stop-after" || a == "--png-every") {
            auto n = number(v, a == "--png-every" || a == "--stop-after" ? 1 : 0);
            if (!n) return std::nullopt;
            if (a == "--key-at")
                o.keyAt = n;
            else if (a == "--stop-after")
                o.stopAfter = n;
            else
                o.pngEvery = *n;
        } else
            return std::nullopt;
    }
    return o;
}

// Output folders are named from where ruxrender was started, before it enters --data.
bool prepareDir(std::string &dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    if (ec) return false;
    fs::create_directories(p, ec);
    dir = p.string();
    return fs::is_directory(p);
}

std::FILE *g_trace = nullptr;

[[noreturn]] void finish(int status) {
    if (g_trace) std::fclose(g_trace);
    g_trace = nullptr;
    std::fflush(stdout);
    std::exit(status);
}

} // namespace

int main(int argc, char **argv) {
    auto parsed = parse(argc, argv);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Options o = *parsed;
    if (!prepareDir(o.pngDir) || !prepareDir(o.dumpDir)) {
        std::fprintf(stderr, "ruxrender: cannot create the output folder\n");
        return 2;
    }
    if (!o.trace.empty() && !(g_trace = std::fopen(o.trace.c_str(), "w"))) {
        std::fprintf(stderr, "ruxrender: cannot write %s: %s\n", o.trace.c_str(),
                     std::strerror(errno));
        return 2;
    }
    if (chdir(o.data.c_str()) != 0) {
        std::fprintf(stderr, "ruxrender: cannot enter %s: %s\n", o.data.c_str(),
                     std::strerror(errno));
        return 2;
    }
    if (g_trace) ruxrender::writeTraceHeader(g_trace);

    modex::addRetraceObserver([&o](const modex::Retrace &r) {
        if (g_trace) ruxrender::writeTraceLine(g_trace, r, ampGetPattern(), ampGetRow());
        if (!o.pngDir.empty() && r.frame % o.pngEvery == 0 && !ruxrender::writePng(o.pngDir, r))
            std::fprintf(stderr, "ruxrender: cannot write a frame into %s\n", o.pngDir.c_str());
        if (!o.dumpDir.empty() && !ruxrender::writeDump(o.dumpDir, r))
            std::fprintf(stderr, "ruxrender: cannot write a dump into %s\n", o.dumpDir.c_str());
        // Key test N of the frame loop comes right after retrace N.
        if (o.keyAt && *o.keyAt == r.frame) dos::pushKey(kSpace);
        if (o.stopAfter && r.frame + 1 >= *o.stopAfter) finish(0);
        if (!o.stopAfter && r.frame + 1 >= kFrameLimit) {
            std::fprintf(stderr, "ruxrender: stopped after %lld frames; the show did not end\n",
                         static_cast<long long>(kFrameLimit));
            finish(0);
        }
    });
    int status = RuxMain();
    finish(status);
}
