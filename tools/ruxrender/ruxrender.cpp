// ruxrender: runs the intro on the headless host (virtual clock, no window) and records its
// frames as a trace, PNG pictures, raw dumps or a video, and its sound as a WAV file. The
// sound card is simulated: whichever card --card names, failing where --fail says.
#include "moments.h"
#include "progress.h"
#include "recorder.h"
#include "signals.h"
#include "video.h"

#include <INPUT.H>
#include <RUXINTRO.H>
#include <args/args.h>
#include <args/files.h>
#include <datacheck/folder.h>
#include <datacheck/warnings.h>
#include <dos/dos.h>
#include <host/headless.h>
#include <modex/modex_state.h>
#include <sound/amp.h>
#include <sound/cards.h>
#include <sound/control.h>
#include <sound/mcp.h>
#include <sound/timer.h>
#include <streams/streams.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFrameLimit = 100000; // a show that never ends stops here
constexpr unsigned short kSpace = 0x3920;

struct Options {
    std::string data = ".";
    bool dataGiven = false;
    std::optional<std::int64_t> keyAt, stopAfter;
    std::string trace, pngDir, dumpDir, soundLog, wav, video, at, png, creditsDir;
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

// The help's footer; its headings are the man page's sections (docs/man/).
const char kFooter[] =
    "Files:\n"
    "Each output file is written as NAME.partial.EXT and renamed when it is whole; a\n"
    "run that cannot finish removes what it left unfinished. Without --data, an\n"
    "installed ruxrender started from a folder that holds none of the intro's files\n"
    "reads the ones installed beside it, in share/ruxintro/data of its prefix.\n"
    "\n"
    "The picture of --at is the first one drawn at that position: a frame is drawn\n"
    "at the position the music had at the retrace before it. --credits names each\n"
    "picture by its frame, as --png-dir does, and its sheet shows them four in a\n"
    "row, each with its frame, position and the files that came (+) and went (-).\n"
    "\n"
    "Exit status:\n"
    "The intro's own (0, or 255 after a fatal error); 1 when an output cannot be\n"
    "written, ffmpeg stops early or is missing, the music never reaches the position\n"
    "of --at or no credit comes or goes for --credits; 2 for a wrong option or an\n"
    "output path or data folder that cannot be used; 130 after SIGINT, 143 after\n"
    "SIGTERM.\n"
    "\n"
    "Examples:\n"
    "  $ ruxrender --video ruxintro.mp4\n"
    "  $ ruxrender --stop-after 1200 --png-dir frames --png-every 200\n"
    "  $ ruxrender --at 2:0 --png credit.png\n"
    "  $ ruxrender --credits credits\n"
    "  $ ruxrender --data data --stop-after 100 --trace trace.txt";

// A validator of CLI11 from a check that returns "" or what is wrong.
CLI::Validator checked(std::string (*check)(const std::string &), const char *name) {
    return CLI::Validator([check](std::string &s) { return check(s); }, "", name);
}

// The options of what the show is run with and how long.
struct RunOptions {
    CLI::Option *data, *keyAt, *stopAfter;
};
RunOptions addRunOptions(CLI::App &app, Options &o, std::int64_t &keyAt, std::int64_t &stopAfter) {
    RunOptions r;
    r.data = app.add_option("--data", o.data, "the folder of data files (default: the current one)")
                 ->type_name("DIR");
    r.keyAt =
        app.add_option("--key-at", keyAt, "press Space just before key test N (0: before the loop)")
            ->type_name("N")
            ->transform(args::wholeNumber(0));
    r.stopAfter = app.add_option("--stop-after", stopAfter,
                                 "end the run after N retraces (default: after 100000)")
                      ->type_name("N")
                      ->transform(args::wholeNumber(1));
    return r;
}

// The options of the picture's outputs; the options that only shape another output.
std::pair<CLI::Option *, CLI::Option *> addPictureOptions(CLI::App &app, Options &o) {
    app.add_option("--trace", o.trace,
                   "one line per retrace: frame time pattern row page c1 c3 pal crc")
        ->type_name("FILE");
    app.add_option("--png-dir", o.pngDir, "write every K-th frame as DIR/frame_NNNNN.png")
        ->type_name("DIR");
    CLI::Option *every =
        app.add_option("--png-every", o.pngEvery, "the K of --png-dir (default: 1, every frame)")
            ->type_name("K")
            ->transform(args::wholeNumber(1));
    app.add_flag("--png-scale", o.pngScale,
                 "PNGs at 1600 x 1200, each pixel 5 x 6 (default: 320 x 200 with the pixels' "
                 "shape in the file)");
    app.add_option("--at", o.at,
                   "the first picture drawn when the music reaches pattern P, row R, into "
                   "--png; the run ends with it")
        ->type_name("P:R")
        ->check(checked(ruxrender::positionFault, "position"));
    app.add_option("--png", o.png, "the PNG of --at")->type_name("FILE");
    app.add_option("--credits", o.creditsDir,
                   "write each picture in which a credit comes or goes as DIR/frame_NNNNN.png, "
                   "and all of them as DIR/sheet.png")
        ->type_name("DIR");
    app.add_option("--dump-dir", o.dumpDir,
                   "write each frame's page and DAC as DIR/frame_NNNNN.page and .dac")
        ->type_name("DIR");
    CLI::Option *from = app.add_option("--dump-from", o.dumpFrom,
                                       "dump only frame N and those after it (default: 0)")
                            ->type_name("N")
                            ->transform(args::wholeNumber(0));
    return {every, from};
}

// The options of the sound card, its failures and the sound's outputs.
void addSoundOptions(CLI::App &app, Options &o, std::string &card) {
    app.add_option("--card", card,
                   "the sound card found: " + cardWords("sb16") + ", or a type number")
        ->type_name("KIND")
        ->transform(cardKind());
    app.add_option("--fail", o.fail,
                   "what fails: alloc (the mixer's memory), mcp (the card), amp (the player)")
        ->type_name("WHAT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checked(
            [](const std::string &s) -> std::string {
                return s == "alloc" || s == "mcp" || s == "amp"
                           ? ""
                           : "\"" + s + "\" is not one of alloc, mcp, amp";
            },
            "what fails"));
    app.add_option("--sound-log", o.soundLog, "one line per call of the sound kit")
        ->type_name("FILE");
    app.add_option("--wav", o.wav, "the mixed sound, from time 0 of the virtual clock")
        ->type_name("FILE");
    app.add_option("--video", o.video,
                   "the show with its sound as FILE.mp4 or FILE.webm, 1600 x 1200 at 70.086 "
                   "frames a second, made by ffmpeg, which nothing else needs (on Debian: "
                   "apt-get install ffmpeg; the package ruxintro only suggests it)")
        ->type_name("FILE")
        ->check(checked(
            [](const std::string &s) -> std::string {
                return ruxrender::isVideoName(s) ? ""
                                                 : "\"" + s + "\" does not end in .mp4 or .webm";
            },
            "video file"));
}

// The command line, or the status to exit with when it asked for help or was wrong.
std::optional<int> parseOptions(Options &o, int argc, char **argv) {
    CLI::App app("Runs the intro headless, on a virtual clock, and records its frames.",
                 "ruxrender");
    args::setUp(app);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.footer(kFooter);
    std::int64_t keyAt = 0, stopAfter = 0;
    std::string card = "sb16";
    const RunOptions run = addRunOptions(app, o, keyAt, stopAfter);
    const auto [everyOpt, fromOpt] = addPictureOptions(app, o);
    addSoundOptions(app, o, card);
    if (auto status = args::parse(app, argc, argv)) return status;
    // An option that only shapes another output is wrong without it.
    const char *wrong = *everyOpt && o.pngDir.empty()    ? "--png-every: needs --png-dir"
                        : *fromOpt && o.dumpDir.empty()  ? "--dump-from: needs --dump-dir"
                        : !o.at.empty() && o.png.empty() ? "--at: needs --png"
                        : !o.png.empty() && o.at.empty() ? "--png: needs --at"
                                                         : nullptr;
    if (wrong) {
        std::fprintf(stderr, "ruxrender: %s\n%s", wrong, args::usage(app).c_str());
        return 2;
    }
    o.dataGiven = run.data->count() > 0;
    if (*run.keyAt) o.keyAt = keyAt;
    if (*run.stopAfter) o.stopAfter = stopAfter;
    o.card = cardType(card);
    return std::nullopt;
}

// The folder of data files: --data, or the current folder. An installed ruxrender started
// without --data from a folder that holds none of the intro's files uses the data installed
// with it (RUX_INSTALLED_DATA, relative to the program's own folder), as ruxintro does; a
// ruxrender in the build tree has no such folder beside it.
std::string dataFolder(const Options &o) {
    if (o.dataGiven) return o.data;
    const auto installed = datacheck::installedData(o.data, RUX_INSTALLED_DATA);
    return installed ? installed->string() : o.data;
}

// What the run records, its paths named from where ruxrender was started, before it enters
// the data folder.
ruxrender::Recording recordingOf(const Options &o, const std::string &ffmpeg) {
    auto absolute = [](const std::string &path) {
        return path.empty() ? path : fs::absolute(path).string();
    };
    ruxrender::Recording r;
    r.trace = absolute(o.trace);
    r.soundLog = absolute(o.soundLog);
    r.wav = absolute(o.wav);
    r.video = absolute(o.video);
    r.pngDir = absolute(o.pngDir);
    r.dumpDir = absolute(o.dumpDir);
    r.pngEvery = o.pngEvery;
    r.dumpFrom = o.dumpFrom;
    r.pngScale = o.pngScale;
    r.ffmpeg = ffmpeg;
    r.png = absolute(o.png);
    if (!o.at.empty()) r.at = ruxrender::parsePosition(o.at);
    r.creditsDir = absolute(o.creditsDir);
    return r;
}

// The recorder of the run, for the retrace observer and the sound's consumer.
ruxrender::Recorder &recorder() {
    static ruxrender::Recorder r;
    return r;
}

// Ends the run from ruxrender's side, not through one of the intro's fatal exits: thrown by
// the retrace observer, it unwinds the show to main, which ends the program with `status`.
struct RunEnded {
    int status;
};

// The intro's fatal exit (the toolkit's Error, the sound start-up's errorexit) after its
// message: thrown by the toolkit's error handler, it unwinds the show to main, which ends
// the program with the exit's status 255. `file` is the file that could not be loaded, ""
// for an exit outside a load.
struct IntroFailed {
    std::string file;
};

[[noreturn]] void unwindFatalExit(const char *FileName) {
    throw IntroFailed{FileName ? FileName : ""};
}

} // namespace

int main(int argc, char **argv) {
    streams::watchStandardOutput();
    // Static: the retrace observer reads it.
    static Options o;
    if (auto status = parseOptions(o, argc, argv)) return *status;
    ruxrender::catchSignals();
    std::string ffmpeg;
    if (!o.video.empty()) {
        const std::optional<std::string> found = ruxrender::findFfmpeg();
        if (!found) {
            std::fprintf(stderr, "ruxrender: --video needs ffmpeg, and there is none on the PATH "
                                 "(on Debian: apt-get install ffmpeg)\n");
            return 1;
        }
        ffmpeg = *found;
    }
    const ruxrender::Recording recording = recordingOf(o, ffmpeg);
    const std::string data = dataFolder(o);
    if (chdir(data.c_str()) != 0) {
        args::sayFileFault("ruxrender", data, "read", errno);
        return 2;
    }
    if (!recorder().open(recording)) return 2;
    for (const std::string &w : datacheck::programLines(fs::current_path().string()))
        std::fprintf(stderr, "ruxrender: %s\n", w.c_str());

    auto machine = std::make_unique<host::HeadlessHost>();
    host::CapturedAudio &audio = machine->capturedAudio();
    host::install(std::move(machine));
    if (!o.wav.empty() || !o.video.empty())
        audio.setConsumer(
            [&audio](const void *d, std::size_t n) { recorder().sound(audio, d, n); });
    sound::simulateCard(o.card);
    for (const std::string &f : o.fail) {
        if (f == "alloc") dos::failAllocations(true);
        if (f == "mcp") sound::failMixerStart(true);
        if (f == "amp") sound::failPlayerStart(true);
    }

    modex::addRetraceObserver([](const modex::Retrace &r) {
        if (auto status = recorder().retrace(r, ampGetPattern(), ampGetRow()))
            throw RunEnded{*status};
        // Key test N of the frame loop comes right after retrace N.
        if (recorder().momentsTaken()) throw RunEnded{0};
        if (o.keyAt && *o.keyAt == r.waited) dos::pushKey(kSpace);
        if (o.stopAfter && r.waited + 1 >= *o.stopAfter) throw RunEnded{0};
        if (!o.stopAfter && r.waited + 1 >= kFrameLimit) {
            recorder().say("stopped after " + std::to_string(kFrameLimit) +
                           " frames; the show did not end");
            throw RunEnded{0};
        }
    });
    SetErrorHandler(unwindFatalExit);
    recorder().start(ruxrender::RunEnd{o.stopAfter, o.keyAt, kFrameLimit});
    int status = 0;
    try {
        status = RuxMain();
    } catch (const RunEnded &e) {
        status = e.status;
    } catch (const IntroFailed &e) {
        recorder().introFailed(e.file);
        status = 255;
    }
    // The sound kit's shut-down, as the routines the sound start-up registered with atexit
    // would run it (the player, the mixer, the timer; only what has started): the sound log
    // and the WAV get their last lines and sound before they are finished, and at exit those
    // routines find nothing left to stop.
    ampClose();
    mcpClose();
    tsClose();
    std::fflush(stdout);
    return recorder().finish(status);
}
