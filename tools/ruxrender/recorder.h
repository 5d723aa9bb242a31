// Everything a run of ruxrender records, in one owner: the trace, the PNG frames, the raw
// dumps, the sound log, the WAV, the video, the progress line and the summary. Each file is
// written under its partial name and takes its own name only when it is whole; a run that
// cannot finish (a signal, a file that cannot be written, ffmpeg ending early) removes what
// it left unfinished, says so in one line and ends with 1 (130 after SIGINT, 143 after
// SIGTERM).
#pragma once

#include "moments.h"
#include "output_file.h"
#include "progress.h"
#include "video.h"

#include <formats/wav.h>
#include <host/headless.h>
#include <modex/modex_state.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ruxrender {

// What the run records, as the command line asks it, with absolute paths; "" for an output
// not asked for.
struct Recording {
    std::string trace, soundLog, wav, video; // files
    std::string pngDir, dumpDir;             // folders
    std::int64_t pngEvery = 1;               // a PNG of every pngEvery-th frame
    std::int64_t dumpFrom = 0;               // dumps from this frame on
    bool pngScale = false;                   // PNGs at 1600 x 1200
    std::string ffmpeg;                      // the program that makes the video
    std::string png;                         // the first picture drawn at `at`
    std::optional<Position> at;
    std::string creditsDir; // a PNG of each credit change and their contact sheet
};

class Recorder {
  public:
    Recorder() = default;
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Before the run: makes the output files under their partial names and the folders.
    // False, after one line that names what cannot be written and why, with nothing it made
    // left behind.
    bool open(const Recording &what);
    // The show starts: the trace's header, the progress line and the summary's clock.
    void start(const RunEnd &end);
    // Mixed sound as the output received it.
    void sound(const host::CapturedAudio &audio, const void *data, std::size_t bytes);
    // Records a retrace, the music being at `pattern` and `row`. When the run cannot go on,
    // the status to end it with: 1 when a file cannot be written or ffmpeg stopped, 130 or
    // 143 after SIGINT or SIGTERM.
    std::optional<int> retrace(const modex::Retrace &r, int pattern, int row);
    // The run ended in one of the intro's fatal exits, which has printed its message; `file`
    // is the file it could not load, "" for an exit outside a load.
    void introFailed(std::string file);
    // True once the run has made every output that needs only part of the show: the picture
    // of --at, when nothing needs the rest.
    bool momentsTaken() const;
    // "ruxrender: LINE" on standard error, the progress line taken away first.
    void say(const std::string &line);
    // The one place that finishes the outputs, whatever ended the run (ruxrender, the intro's
    // fatal exit, a failure or a signal), called by main after the sound kit's shut-down, so
    // the sound is complete. Whole files take their own names and the summary follows, and
    // the program ends with `status`; otherwise the unfinished ones are removed, one line
    // tells why, and the status is the failure's.
    int finish(int status);

  private:
    struct Stop {
        int status;       // what the program exits with
        std::string what; // what happened, for the line
    };

    std::optional<std::pair<const char *, int>> makeFolder(const std::string &dir);
    int stopWith(int status, std::string what);
    int fileFault(const std::string &path, int error);
    int signalled(int signal);
    std::optional<int> takeMoments(const modex::Retrace &r, int pattern, int row);
    void finishMoments(int status);
    void closeAll();
    void keepAll();
    void abandonAll();
    std::string stopLine() const;
    std::vector<std::string> frameFiles() const;
    std::vector<std::string> writtenFiles() const;

    Recording what_;
    OutputFile trace_, soundLog_, wav_, video_, png_;
    // The five files, for what is done to each alike.
    std::array<OutputFile *, 5> files() { return {&trace_, &soundLog_, &wav_, &video_, &png_}; }
    std::array<const OutputFile *, 5> files() const {
        return {&trace_, &soundLog_, &wav_, &video_, &png_};
    }
    std::FILE *traceFile_ = nullptr, *soundLogFile_ = nullptr;
    formats::WavFileWriter wavWriter_;
    bool wavStarted_ = false;
    int wavError_ = 0;
    std::unique_ptr<VideoWriter> videoWriter_;
    DrawnPositions drawn_;
    bool pngTaken_ = false;
    CreditWatch credits_;
    std::vector<Shot> shots_;
    bool sheetWritten_ = false;
    // Folders made before the run, each with the topmost one made on the way to it.
    std::vector<std::pair<std::string, std::string>> madeFolders_;

    bool started_ = false;
    std::string failedFile_;
    std::optional<Stop> stop_;
    RunPoint last_{0, 0, -1, -1};
    std::chrono::steady_clock::time_point began_;
    std::int64_t pngs_ = 0, dumps_ = 0;
    std::unique_ptr<Progress> progress_;
};

} // namespace ruxrender
