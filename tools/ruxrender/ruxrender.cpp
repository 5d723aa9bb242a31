// ruxrender: runs the intro on the headless backend (virtual clock, no window) and records
// its frames as a trace, PNG pictures or raw dumps.
#include "frame_writer.h"

#include <RUXINTRO.H>
#include <args/args.h>
#include <sound/amp.h>
#include <dos/dos.h>
#include <modex/modex_state.h>

#include <cerrno>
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

struct Options {
    std::string data = ".";
    std::optional<std::int64_t> keyAt, stopAfter;
    std::string trace, pngDir, dumpDir;
    std::int64_t pngEvery = 1;
};

// The command line, or the status to exit with when it asked for help or was wrong.
std::optional<int> parseOptions(Options &o, int argc, char **argv) {
    CLI::App app("Runs the intro headless, on a virtual clock, and records its frames.",
                 "ruxrender");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(20);
    app.footer("Exit status: the intro's own (0, or 255 after a fatal error); 1 when a frame\n"
               "or the trace cannot be written; 2 for a wrong option or an output path or\n"
               "data folder that cannot be used.");
    std::int64_t keyAt = 0, stopAfter = 0;
    app.add_option("--data", o.data, "the folder of data files (default: the current one)")
        ->type_name("DIR");
    CLI::Option *keyOpt =
        app.add_option("--key-at", keyAt, "press Space just before key test N (0: before the loop)")
            ->type_name("N")
            ->transform(args::wholeNumber(0));
    CLI::Option *stopOpt = app.add_option("--stop-after", stopAfter,
                                          "end the run after N retraces (default: after 100000)")
                               ->type_name("N")
                               ->transform(args::wholeNumber(1));
    app.add_option("--trace", o.trace,
                   "one line per retrace: frame time pattern row page c1 c3 pal crc")
        ->type_name("FILE");
    app.add_option("--png-dir", o.pngDir, "write every K-th frame as DIR/frame_NNNNN.png")
        ->type_name("DIR");
    app.add_option("--png-every", o.pngEvery, "the K of --png-dir (default: 1, every frame)")
        ->type_name("K")
        ->transform(args::wholeNumber(1));
    app.add_option("--dump-dir", o.dumpDir,
                   "write each frame's page and DAC as DIR/frame_NNNNN.page and .dac")
        ->type_name("DIR");
    if (auto status = args::parse(app, argc, argv)) return status;
    if (*keyOpt) o.keyAt = keyAt;
    if (*stopOpt) o.stopAfter = stopAfter;
    return std::nullopt;
}

// Output folders are named from where ruxrender was started, before it enters --data.
bool prepareDir(const char *option, std::string &dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    if (!ec) fs::create_directories(p, ec);
    if (!ec && !fs::is_directory(p)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        std::fprintf(stderr, "ruxrender: %s: %s: %s\n", option, dir.c_str(), ec.message().c_str());
        return false;
    }
    dir = p.string();
    return true;
}

std::FILE *g_trace = nullptr;
std::string g_tracePath;

void reportWriteError(const std::string &path, int error) {
    std::fprintf(stderr, "ruxrender: %s: %s\n", path.c_str(), std::strerror(error));
}

// Closes the trace; false, after saying so, when what was left in its buffer could not be
// written.
bool closeTrace() {
    if (!g_trace) return true;
    errno = 0;
    const bool ok = std::fclose(g_trace) == 0;
    g_trace = nullptr;
    if (!ok) reportWriteError(g_tracePath, errno ? errno : EIO);
    return ok;
}

[[noreturn]] void finish(int status) {
    if (!closeTrace()) status = 1;
    std::fflush(stdout);
    std::exit(status);
}

// Ends the run at the first file that cannot be written: one message, status 1.
[[noreturn]] void failWrite(const ruxrender::WriteError &e) {
    reportWriteError(e.path, e.error);
    finish(1);
}

void writeTrace(const modex::Retrace &r) {
    errno = 0;
    ruxrender::writeTraceLine(g_trace, r, ampGetPattern(), ampGetRow());
    if (!std::ferror(g_trace)) return;
    const int error = errno ? errno : EIO;
    std::fclose(g_trace); // its failure is the one already seen
    g_trace = nullptr;
    failWrite({g_tracePath, error});
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (auto status = parseOptions(o, argc, argv)) return *status;
    if (!prepareDir("--png-dir", o.pngDir) || !prepareDir("--dump-dir", o.dumpDir)) return 2;
    if (!o.trace.empty() && !(g_trace = std::fopen(o.trace.c_str(), "w"))) {
        std::fprintf(stderr, "ruxrender: --trace: %s: %s\n", o.trace.c_str(), std::strerror(errno));
        return 2;
    }
    g_tracePath = o.trace;
    if (chdir(o.data.c_str()) != 0) {
        std::fprintf(stderr, "ruxrender: --data: %s: %s\n", o.data.c_str(), std::strerror(errno));
        return 2;
    }
    // The toolkit's fatal error leaves through exit(255): the trace is still closed and its
    // last writes checked.
    std::atexit([] {
        if (closeTrace()) return;
        std::fflush(stdout);
        std::_Exit(1);
    });
    if (g_trace) ruxrender::writeTraceHeader(g_trace);

    modex::addRetraceObserver([&o](const modex::Retrace &r) {
        if (g_trace) writeTrace(r);
        if (!o.pngDir.empty() && r.frame % o.pngEvery == 0)
            if (auto e = ruxrender::writePng(o.pngDir, r)) failWrite(*e);
        if (!o.dumpDir.empty())
            if (auto e = ruxrender::writeDump(o.dumpDir, r)) failWrite(*e);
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
