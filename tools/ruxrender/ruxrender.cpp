// ruxrender: runs the intro on the headless host (virtual clock, no window) and records its
// frames as a trace, PNG pictures or raw dumps, and its sound as a WAV file. The sound card
// is simulated: whichever card --card names, failing where --fail says.
#include "frame_writer.h"

#include <RUXINTRO.H>
#include <args/args.h>
#include <dos/dos.h>
#include <formats/wav.h>
#include <host/headless.h>
#include <modex/modex_state.h>
#include <sound/amp.h>
#include <sound/control.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFrameLimit = 100000; // a show that never ends stops here
constexpr unsigned short kSpace = 0x3920;

struct Options {
    std::string data = ".";
    std::optional<std::int64_t> keyAt, stopAfter;
    std::string trace, pngDir, dumpDir, soundLog, wav;
    std::int64_t pngEvery = 1, dumpFrom = 0;
    std::optional<int> card = 6; // the host's own card, a Sound Blaster 16 ASP
    std::vector<std::string> fail;
};

// The cards --card names, by the type their detection gives them.
constexpr struct {
    const char *name;
    int type;
} kCards[] = {{"sb", 1},    {"sbpro", 2}, {"pas", 3},  {"pasplus", 4},
              {"pas16", 5}, {"sb16", 6},  {"aria", 8}, {"gus", 10}};

// Accepts none, a card's name or a type number from -128 to 127.
CLI::Validator cardKind() {
    auto check = [](std::string &s) -> std::string {
        if (s == "none") return "";
        for (const auto &c : kCards)
            if (s == c.name) return "";
        char *end = nullptr;
        errno = 0;
        const long v = std::strtol(s.c_str(), &end, 10);
        if (!s.empty() && *end == '\0' && errno == 0 && v >= -128 && v <= 127) return "";
        return "\"" + s + "\" is not a card (none, sb, sbpro, pas, pasplus, pas16, sb16, aria, " +
               "gus, or a type number from -128 to 127)";
    };
    return CLI::Validator(check, "", "card");
}

std::optional<int> cardType(const std::string &s) {
    if (s == "none") return std::nullopt;
    for (const auto &c : kCards)
        if (s == c.name) return c.type;
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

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
    app.add_option("--dump-from", o.dumpFrom, "dump only frame N and those after it (default: 0)")
        ->type_name("N")
        ->transform(args::wholeNumber(0));
    std::string card = "sb16";
    app.add_option("--card", card,
                   "the sound card found: none, sb, sbpro, pas, pasplus, pas16, sb16 (default), "
                   "aria, gus, or a type number")
        ->type_name("KIND")
        ->transform(cardKind());
    app.add_option("--fail", o.fail,
                   "what fails: alloc (the mixer's memory), mcp (the card), amp (the player)")
        ->type_name("WHAT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::Validator(
            [](std::string &s) -> std::string {
                return s == "alloc" || s == "mcp" || s == "amp"
                           ? ""
                           : "\"" + s + "\" is not one of alloc, mcp, amp";
            },
            "", "what fails"));
    app.add_option("--sound-log", o.soundLog, "one line per call of the sound kit")
        ->type_name("FILE");
    app.add_option("--wav", o.wav, "the mixed sound, from time 0 of the virtual clock")
        ->type_name("FILE");
    if (auto status = args::parse(app, argc, argv)) return status;
    if (*keyOpt) o.keyAt = keyAt;
    if (*stopOpt) o.stopAfter = stopAfter;
    o.card = cardType(card);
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
std::FILE *g_soundLog = nullptr;

// The mixed sound as it is made, into the WAV file; the first write pads the time before the
// output opened with silence. A write that fails is reported at the next retrace, outside
// the sound kit.
struct WavOut {
    std::string path;
    formats::WavFileWriter writer;
    bool started = false;
    int error = 0;
} g_wav;

void takeSound(const host::CapturedAudio &audio, const void *data, std::size_t bytes) {
    if (g_wav.error) return;
    const host::AudioFormat &f = audio.format();
    if (!g_wav.started) {
        g_wav.started = true;
        errno = 0;
        const formats::WavFormat w{static_cast<std::uint32_t>(f.rate), f.channels,
                                   8 * f.sampleBytes};
        if (!g_wav.writer.open(g_wav.path, w)) {
            g_wav.error = errno ? errno : EIO;
            return;
        }
        const auto frames = static_cast<std::size_t>(std::llround(audio.openedAt() * f.rate));
        const std::vector<std::uint8_t> silence(frames * static_cast<std::size_t>(f.frameBytes()),
                                                f.sampleBytes == 1 ? 0x80 : 0);
        if (!g_wav.writer.append(silence)) g_wav.error = errno ? errno : EIO;
    }
    errno = 0;
    const auto *p = static_cast<const std::uint8_t *>(data);
    if (!g_wav.error && !g_wav.writer.append({p, bytes})) g_wav.error = errno ? errno : EIO;
}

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

// Finishes the WAV file and closes the sound log; false, after saying so, when the WAV
// could not be written.
bool closeSound() {
    if (g_soundLog) std::fclose(g_soundLog);
    g_soundLog = nullptr;
    if (!g_wav.writer.isOpen() && !g_wav.error) return true;
    errno = 0;
    if (!g_wav.writer.finish() && !g_wav.error) g_wav.error = errno ? errno : EIO;
    if (g_wav.error) reportWriteError(g_wav.path, g_wav.error);
    const bool ok = !g_wav.error;
    g_wav.error = 0;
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
    if (!o.soundLog.empty()) {
        if (!(g_soundLog = std::fopen(o.soundLog.c_str(), "w"))) {
            std::fprintf(stderr, "ruxrender: --sound-log: %s: %s\n", o.soundLog.c_str(),
                         std::strerror(errno));
            return 2;
        }
        sound::setCallLog(g_soundLog);
    }
    // Named from where ruxrender was started, like the other output files.
    if (!o.wav.empty()) o.wav = fs::absolute(o.wav).string();
    if (chdir(o.data.c_str()) != 0) {
        std::fprintf(stderr, "ruxrender: --data: %s: %s\n", o.data.c_str(), std::strerror(errno));
        return 2;
    }
    // The toolkit's fatal error leaves through exit(255): the trace is still closed and its
    // last writes checked.
    // Also after the sound kit's own shut-down routines, registered later, have run: the WAV
    // and the log are complete only then.
    std::atexit([] {
        const bool sound = closeSound();
        if (closeTrace() && sound) return;
        std::fflush(stdout);
        std::_Exit(1);
    });
    if (g_trace) ruxrender::writeTraceHeader(g_trace);

    auto machine = std::make_unique<host::HeadlessHost>();
    host::CapturedAudio &audio = machine->capturedAudio();
    host::install(std::move(machine));
    if (!o.wav.empty()) {
        g_wav.path = o.wav;
        audio.setConsumer([&audio](const void *d, std::size_t n) { takeSound(audio, d, n); });
    }
    sound::simulateCard(o.card);
    for (const std::string &f : o.fail) {
        if (f == "alloc") dos::failAllocations(true);
        if (f == "mcp") sound::failMixerStart(true);
        if (f == "amp") sound::failPlayerStart(true);
    }

    modex::addRetraceObserver([&o](const modex::Retrace &r) {
        if (g_trace) writeTrace(r);
        if (!o.pngDir.empty() && r.frame % o.pngEvery == 0)
            if (auto e = ruxrender::writePng(o.pngDir, r)) failWrite(*e);
        if (!o.dumpDir.empty() && r.frame >= o.dumpFrom)
            if (auto e = ruxrender::writeDump(o.dumpDir, r)) failWrite(*e);
        if (g_wav.error) finish(1);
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
