// ruxrender: runs the intro on the headless host (virtual clock, no window) and records its
// frames as a trace, PNG pictures, raw dumps or a video, and its sound as a WAV file. The
// sound card is simulated: whichever card --card names, failing where --fail says.
#include "frame_writer.h"
#include "notices.h"
#include "progress.h"
#include "video.h"

#include <INPUT.H>
#include <RUXINTRO.H>
#include <args/args.h>
#include <dos/dos.h>
#include <formats/wav.h>
#include <host/headless.h>
#include <modex/modex_state.h>
#include <sound/amp.h>
#include <sound/cards.h>
#include <sound/control.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
    std::string trace, pngDir, dumpDir, soundLog, wav, video;
    std::int64_t pngEvery = 1, dumpFrom = 0;
    bool pngScale = false;
    std::optional<int> card = 6; // the host's own card, a Sound Blaster 16 ASP
    std::vector<std::string> fail;
};

// The words --card takes, from the kit's table of cards: "none, sb, sbpro, ...", with
// `marked` (the default) followed by " (default)".
std::string cardWords(const char *marked = nullptr) {
    std::string words = "none";
    for (const sound::CardKind &c : sound::cardKinds()) {
        if (!c.word) continue;
        words += ", ";
        words += c.word;
        if (marked && std::strcmp(c.word, marked) == 0) words += " (default)";
    }
    return words;
}

// The kind of card `word` names, if it names one.
const sound::CardKind *namedCard(const std::string &word) {
    for (const sound::CardKind &c : sound::cardKinds())
        if (c.word && word == c.word) return &c;
    return nullptr;
}

// Accepts none, a card's word or a type number from -128 to 127.
CLI::Validator cardKind() {
    auto check = [](std::string &s) -> std::string {
        if (s == "none" || namedCard(s)) return "";
        char *end = nullptr;
        errno = 0;
        const long v = std::strtol(s.c_str(), &end, 10);
        if (!s.empty() && *end == '\0' && errno == 0 && v >= -128 && v <= 127) return "";
        return "\"" + s + "\" is not a card (" + cardWords() +
               ", or a type number from -128 to 127)";
    };
    return CLI::Validator(check, "", "card");
}

std::optional<int> cardType(const std::string &s) {
    if (s == "none") return std::nullopt;
    if (const sound::CardKind *c = namedCard(s)) return c->id;
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

// The command line, or the status to exit with when it asked for help or was wrong.
std::optional<int> parseOptions(Options &o, int argc, char **argv) {
    CLI::App app("Runs the intro headless, on a virtual clock, and records its frames.",
                 "ruxrender");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(20);
    app.footer("Exit status: the intro's own (0, or 255 after a fatal error); 1 when a frame,\n"
               "the trace, the sound or the video cannot be written or ffmpeg is missing; 2 for\n"
               "a wrong option or an output path or data folder that cannot be used.");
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
    app.add_flag("--png-scale", o.pngScale,
                 "PNGs at 1600 x 1200, each pixel 5 x 6 (default: 320 x 200 with the pixels' "
                 "shape in the file)");
    app.add_option("--dump-dir", o.dumpDir,
                   "write each frame's page and DAC as DIR/frame_NNNNN.page and .dac")
        ->type_name("DIR");
    app.add_option("--dump-from", o.dumpFrom, "dump only frame N and those after it (default: 0)")
        ->type_name("N")
        ->transform(args::wholeNumber(0));
    std::string card = "sb16";
    app.add_option("--card", card,
                   "the sound card found: " + cardWords("sb16") + ", or a type number")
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
    app.add_option("--video", o.video,
                   "the show with its sound as FILE.mp4 or FILE.webm, 1600 x 1200 at 70.086 "
                   "frames a second, made by ffmpeg")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](std::string &s) -> std::string {
                return ruxrender::isVideoName(s) ? ""
                                                 : "\"" + s + "\" does not end in .mp4 or .webm";
            },
            "", "video file"));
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
std::string g_soundLogPath;

// The mixed sound as it is made, into the WAV file; the first write pads the time before the
// output opened with silence. A write that fails is reported at the next retrace, outside
// the sound kit.
struct WavOut {
    std::string path;
    formats::WavFileWriter writer;
    bool started = false;
    int error = 0;
} g_wav;

// The video, and whether its failure has been told already.
std::unique_ptr<ruxrender::VideoWriter> g_video;
std::string g_videoPath;
bool g_videoReported = false;

// What the summary tells: where the run got to and what it wrote.
struct RunRecord {
    bool started = false;  // the show has been started
    bool finished = false; // ruxrender ended it, not the intro's fatal exit
    ruxrender::RunPoint last{0, 0, -1, -1};
    std::chrono::steady_clock::time_point began;
    std::int64_t pngs = 0, dumps = 0;
    std::string pngDir, dumpDir;
    std::unique_ptr<ruxrender::Progress> progress;
} g_run;

void takeSound(const host::CapturedAudio &audio, const void *data, std::size_t bytes) {
    if (g_video) g_video->sound(audio.format(), audio.openedAt(), data, bytes);
    if (g_wav.path.empty() || g_wav.error) return;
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

void say(const std::string &line) {
    if (g_run.progress) g_run.progress->clear();
    std::fprintf(stderr, "ruxrender: %s\n", line.c_str());
}

void reportWriteError(const std::string &path, int error) {
    say(path + ": " + std::strerror(error));
}

// Closes the trace; false, after saying so, when what was left in its buffer could not be
// written.
bool closeTrace() {
    if (!g_trace) return true;
    errno = 0;
    const bool ok = std::fclose(g_trace) == 0;
    g_trace = nullptr;
    if (!ok) reportWriteError(g_tracePath, errno ? errno : EIO);
    if (!ok) g_tracePath.clear();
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
    if (!ok) g_wav.path.clear();
    g_wav.error = 0;
    return ok;
}

// Ends the video and waits for ffmpeg; false, after saying so, when the file is not complete.
bool closeVideo() {
    if (!g_video) return true;
    const std::optional<std::string> problem = g_video->finish();
    if (problem && !g_videoReported) say(g_videoPath + ": " + *problem);
    g_videoReported = g_videoReported || problem.has_value();
    return !problem;
}

// The files the run has written whole, for the summary.
std::vector<std::string> writtenFiles() {
    std::vector<std::string> out;
    if (g_run.pngs) out.push_back(std::to_string(g_run.pngs) + " PNGs in " + g_run.pngDir);
    if (g_run.dumps)
        out.push_back(std::to_string(g_run.dumps) + " page and DAC dumps in " + g_run.dumpDir);
    for (const std::string *path : {&g_tracePath, &g_soundLogPath, &g_wav.path})
        if (!path->empty() && fs::exists(*path)) out.push_back(*path);
    if (g_video && !g_videoReported) out.push_back(g_videoPath);
    return out;
}

// The end of every run that started the show, whatever ended it: the output files closed,
// the file named when the toolkit's fatal exit came during a load, and the summary. Runs
// after the sound kit's own shut-down routines, registered later, so the sound is complete.
void endRun() {
    // The intro's fatal exits print their message without a line break: on a terminal what
    // follows starts on a line of its own.
    if (!g_run.finished && isatty(STDERR_FILENO)) std::fputc('\n', stderr);
    bool ok = closeSound();
    ok = closeVideo() && ok;
    ok = closeTrace() && ok;
    if (LoadingFile) say(ruxrender::failedLoadLine(LoadingFile, fs::current_path().string()));
    if (g_run.started) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_run.began).count();
        say(ruxrender::summaryLine(g_run.last, wall, writtenFiles()));
    }
    if (ok) return;
    std::fflush(stdout);
    std::_Exit(1);
}

// Ends the run from ruxrender's side, not through one of the intro's fatal exits.
[[noreturn]] void finish(int status) {
    g_run.finished = true;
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
    const std::string path = g_tracePath;
    g_tracePath.clear();
    failWrite({path, error});
}

// Opens the output files named on the command line; false, after saying which and why, when
// one cannot be used.
bool openOutputs(Options &o) {
    if (!prepareDir("--png-dir", o.pngDir) || !prepareDir("--dump-dir", o.dumpDir)) return false;
    auto open = [](const char *option, const std::string &path, std::FILE *&f) {
        if (path.empty() || (f = std::fopen(path.c_str(), "w"))) return true;
        std::fprintf(stderr, "ruxrender: %s: %s: %s\n", option, path.c_str(), std::strerror(errno));
        return false;
    };
    if (!open("--trace", o.trace, g_trace) || !open("--sound-log", o.soundLog, g_soundLog))
        return false;
    // The video file is made now, so a path that cannot be written is told before the run;
    // ffmpeg writes over it.
    std::FILE *video = nullptr;
    if (!open("--video", o.video, video)) return false;
    if (video) std::fclose(video);
    // Named from where ruxrender was started, before it enters --data.
    for (std::string *path : {&o.trace, &o.soundLog, &o.wav, &o.video})
        if (!path->empty()) *path = fs::absolute(*path).string();
    g_tracePath = o.trace;
    g_soundLogPath = o.soundLog;
    if (g_soundLog) sound::setCallLog(g_soundLog);
    return true;
}

// Starts ffmpeg's side of --video; false, after saying so, when there is no ffmpeg.
bool prepareVideo(const Options &o) {
    if (o.video.empty()) return true;
    const std::optional<std::string> ffmpeg = ruxrender::findFfmpeg();
    if (!ffmpeg) {
        std::fprintf(stderr, "ruxrender: --video needs ffmpeg, and there is none on the PATH "
                             "(on Debian: apt-get install ffmpeg)\n");
        return false;
    }
    g_videoPath = o.video;
    g_video = std::make_unique<ruxrender::VideoWriter>(*ffmpeg, o.video);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (auto status = parseOptions(o, argc, argv)) return *status;
    if (!o.video.empty() && !ruxrender::findFfmpeg()) {
        prepareVideo(o); // says why
        return 1;
    }
    if (!openOutputs(o)) return 2;
    if (chdir(o.data.c_str()) != 0) {
        std::fprintf(stderr, "ruxrender: --data: %s: %s\n", o.data.c_str(), std::strerror(errno));
        return 2;
    }
    for (const std::string &w : ruxrender::dataWarnings(fs::current_path().string()))
        std::fprintf(stderr, "ruxrender: %s\n", w.c_str());
    if (!prepareVideo(o)) return 1;
    // The toolkit's fatal error leaves through exit(255): the output files are still closed
    // and their last writes checked.
    std::atexit(endRun);
    if (g_trace) ruxrender::writeTraceHeader(g_trace);

    auto machine = std::make_unique<host::HeadlessHost>();
    host::CapturedAudio &audio = machine->capturedAudio();
    host::install(std::move(machine));
    g_wav.path = o.wav;
    if (!o.wav.empty() || g_video)
        audio.setConsumer([&audio](const void *d, std::size_t n) { takeSound(audio, d, n); });
    sound::simulateCard(o.card);
    for (const std::string &f : o.fail) {
        if (f == "alloc") dos::failAllocations(true);
        if (f == "mcp") sound::failMixerStart(true);
        if (f == "amp") sound::failPlayerStart(true);
    }

    g_run.pngDir = o.pngDir;
    g_run.dumpDir = o.dumpDir;
    g_run.progress =
        std::make_unique<ruxrender::Progress>(ruxrender::RunEnd{o.stopAfter, o.keyAt, kFrameLimit});
    modex::addRetraceObserver([&o](const modex::Retrace &r) {
        g_run.last = {r.frame + 1, r.time, ampGetPattern(), ampGetRow()};
        if (g_trace) writeTrace(r);
        if (!o.pngDir.empty() && r.frame % o.pngEvery == 0) {
            if (auto e = ruxrender::writePng(o.pngDir, r, o.pngScale)) failWrite(*e);
            ++g_run.pngs;
        }
        if (!o.dumpDir.empty() && r.frame >= o.dumpFrom) {
            if (auto e = ruxrender::writeDump(o.dumpDir, r)) failWrite(*e);
            ++g_run.dumps;
        }
        if (g_video) {
            g_video->frame(r);
            const std::string problem = g_video->error();
            if (!problem.empty()) {
                g_videoReported = true;
                say(g_videoPath + ": " + problem);
                finish(1);
            }
        }
        if (g_wav.error) finish(1);
        g_run.progress->update(g_run.last);
        // Key test N of the frame loop comes right after retrace N.
        if (o.keyAt && *o.keyAt == r.frame) dos::pushKey(kSpace);
        if (o.stopAfter && r.frame + 1 >= *o.stopAfter) finish(0);
        if (!o.stopAfter && r.frame + 1 >= kFrameLimit) {
            say("stopped after " + std::to_string(kFrameLimit) + " frames; the show did not end");
            finish(0);
        }
    });
    g_run.began = std::chrono::steady_clock::now();
    g_run.started = true;
    int status = RuxMain();
    finish(status);
}
