// The run's outputs from the first file made to the last rename, and the lines that tell
// how the run ended.
#include "recorder.h"

#include "frame_writer.h"
#include "signals.h"

#include <args/files.h>
#include <datacheck/warnings.h>
#include <sound/control.h>
#include <streams/streams.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ruxrender {
namespace {

namespace fs = std::filesystem;

// "1 PNG", "2 PNGs".
std::string counted(std::int64_t n, const char *what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string joined(const std::vector<std::string> &items) {
    std::string out;
    for (const std::string &s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// True when `a` and `b` name one file, however they are spelt; a device such as /dev/null
// may take any number of outputs.
bool sameOutput(const std::string &a, const std::string &b) {
    std::error_code ec;
    if (b.empty() || (fs::exists(a, ec) && !fs::is_regular_file(a, ec))) return false;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

} // namespace

// Makes `dir` and the folders above it that are missing, noting the topmost one made; what
// could not be done to it ("made", or "written" for a folder that is there) and why.
std::optional<std::pair<const char *, int>> Recorder::makeFolder(const std::string &dir) {
    std::error_code ec;
    fs::path top;
    for (fs::path p = dir; !fs::exists(p, ec) && p.has_relative_path(); p = p.parent_path())
        top = p;
    fs::create_directories(dir, ec);
    if (!top.empty() && fs::exists(top)) madeFolders_.emplace_back(dir, top.string());
    if (!ec && !fs::is_directory(dir)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) return std::pair{"made", ec.value()};
    if (access(dir.c_str(), W_OK | X_OK) != 0) return std::pair{"written", errno};
    return std::nullopt;
}

bool Recorder::open(const Recording &what) {
    what_ = what;
    auto failed = [this](const std::string &path, const char *verb, int error) {
        args::sayFileFault("ruxrender", path, verb, error);
        abandonAll();
        return false;
    };
    for (const std::string *dir : {&what_.pngDir, &what_.dumpDir, &what_.creditsDir})
        if (!dir->empty())
            if (const auto fault = makeFolder(*dir))
                return failed(*dir, fault->first, fault->second);
    const std::pair<OutputFile *, const std::string *> files[] = {{&trace_, &what_.trace},
                                                                  {&soundLog_, &what_.soundLog},
                                                                  {&wav_, &what_.wav},
                                                                  {&video_, &what_.video},
                                                                  {&png_, &what_.png}};
    // Two outputs written to one file would both be lost: one partial file, renamed twice.
    const char *const options[] = {"--trace", "--sound-log", "--wav", "--video", "--png"};
    for (std::size_t i = 0; i < std::size(files); ++i)
        for (std::size_t j = i + 1; j < std::size(files); ++j)
            if (!files[i].second->empty() && sameOutput(*files[i].second, *files[j].second)) {
                std::fprintf(stderr, "ruxrender: %s: named by both %s and %s\n",
                             files[i].second->c_str(), options[i], options[j]);
                abandonAll();
                return false;
            }
    for (auto [file, path] : files) {
        if (path->empty()) continue;
        *file = OutputFile(*path);
        if (const int e = file->make()) return failed(*path, "written", e);
    }
    for (auto [file, stream] : {std::pair{&trace_, &traceFile_}, {&soundLog_, &soundLogFile_}}) {
        if (!file->wanted()) continue;
        *stream = std::fopen(file->writing().c_str(), "w");
        if (!*stream) return failed(file->path(), "written", errno);
    }
    if (video_.wanted())
        videoWriter_ = std::make_unique<VideoWriter>(what_.ffmpeg, video_.writing());
    if (soundLogFile_) sound::setCallLog(soundLogFile_);
    return true;
}

void Recorder::start(const RunEnd &end) {
    started_ = true;
    began_ = std::chrono::steady_clock::now();
    progress_ = std::make_unique<Progress>(end);
    if (traceFile_) writeTraceHeader(traceFile_);
}

// The first write pads the time before the output opened with silence. A write that fails
// is told at the next retrace, outside the sound kit.
void Recorder::sound(const host::CapturedAudio &audio, const void *data, std::size_t bytes) {
    if (stop_) return;
    if (videoWriter_) videoWriter_->sound(audio.format(), audio.openedAt(), data, bytes);
    if (!wav_.wanted() || wavError_) return;
    const host::AudioFormat &f = audio.format();
    if (!wavStarted_) {
        wavStarted_ = true;
        errno = 0;
        const formats::WavFormat w{static_cast<std::uint32_t>(f.rate), f.channels,
                                   8 * f.sampleBytes};
        if (!wavWriter_.open(wav_.writing(), w)) {
            wavError_ = errno ? errno : EIO;
            return;
        }
        const auto silent = static_cast<std::size_t>(std::llround(audio.openedAt() * f.rate));
        const std::vector<std::uint8_t> silence(silent * static_cast<std::size_t>(f.frameBytes()),
                                                f.sampleBytes == 1 ? 0x80 : 0);
        if (!wavWriter_.append(silence)) wavError_ = errno ? errno : EIO;
    }
    errno = 0;
    const auto *p = static_cast<const std::uint8_t *>(data);
    if (!wavError_ && !wavWriter_.append({p, bytes})) wavError_ = errno ? errno : EIO;
}

int Recorder::stopWith(int status, std::string what) {
    if (!stop_) stop_ = Stop{status, std::move(what)};
    return stop_->status;
}

int Recorder::fileFault(const std::string &path, int error) {
    return stopWith(1, args::fileFault(path, "written", error));
}

int Recorder::signalled(int signal) {
    return stopWith(128 + signal,
                    std::string(signal == SIGINT ? "interrupted by " : "terminated by ") +
                        signalName(signal));
}

std::optional<int> Recorder::retrace(const modex::Retrace &r, int pattern, int row) {
    if (stop_) return stop_->status;
    if (const int s = caughtSignal()) return signalled(s);
    if (traceFile_) {
        errno = 0;
        writeTraceLine(traceFile_, r, pattern, row);
        if (std::ferror(traceFile_)) return fileFault(trace_.path(), errno);
    }
    // The sound kit writes its log between retraces; it goes out at each one, so that a
    // failed write is seen with its reason.
    if (soundLogFile_) {
        errno = 0;
        if (std::fflush(soundLogFile_) != 0 || std::ferror(soundLogFile_))
            return fileFault(soundLog_.path(), errno);
    }
    if (!what_.pngDir.empty() && r.waited % what_.pngEvery == 0) {
        if (auto e = writePng(what_.pngDir, r, what_.pngScale)) return fileFault(e->path, e->error);
        ++pngs_;
    }
    if (!what_.dumpDir.empty() && r.waited >= what_.dumpFrom) {
        if (auto e = writeDump(what_.dumpDir, r)) return fileFault(e->path, e->error);
        ++dumps_;
    }
    if (videoWriter_) {
        videoWriter_->frame(r);
        if (!videoWriter_->error().empty())
            return stopWith(1, video_.path() + ": " + videoWriter_->abandon(0.5));
    }
    if (wavError_) return fileFault(wav_.path(), wavError_);
    if (auto status = takeMoments(r, pattern, row)) return status;
    // Recorded whole: the summary and a stop after it count this retrace.
    last_ = {r.waited + 1, r.time, pattern, row};
    progress_->update(last_);
    return std::nullopt;
}

// The picture of --at and those of the credit changes, each as it is shown.
std::optional<int> Recorder::takeMoments(const modex::Retrace &r, int pattern, int row) {
    const Position drawn = drawn_.see({pattern, row});
    if (png_.wanted() && !pngTaken_ && drawn == what_.at) {
        if (!writePngInto(png_.writing(), r, what_.pngScale)) return fileFault(png_.path(), errno);
        pngTaken_ = true;
    }
    if (what_.creditsDir.empty()) return std::nullopt;
    if (auto change = credits_.see(r.waited, drawn)) {
        if (auto e = writePng(what_.creditsDir, r, what_.pngScale))
            return fileFault(e->path, e->error);
        shots_.push_back({std::move(*change), pictureOf(r, false)});
    }
    return std::nullopt;
}

bool Recorder::momentsTaken() const {
    return pngTaken_ && what_.creditsDir.empty();
}

// At the end of a run that has not stopped: the contact sheet, and, when the show itself
// ended well (`status` 0), a stop for a moment that never came.
void Recorder::finishMoments(int status) {
    if (status == 0 && png_.wanted() && !pngTaken_) {
        stopWith(1, "the music never reached " + positionText(*what_.at));
        return;
    }
    if (what_.creditsDir.empty()) return;
    if (shots_.empty()) {
        if (status == 0) stopWith(1, "no credit came or went");
        return;
    }
    const std::string sheet = what_.creditsDir + "/sheet.png";
    if (auto e = writePicture(sheet, contactSheet(shots_))) {
        fileFault(e->path, e->error);
        return;
    }
    sheetWritten_ = true;
}

// The intro's fatal exits print their message without a line break: where both outputs are
// one, the line starts on a line of its own.
void Recorder::say(const std::string &line) {
    if (progress_) progress_->clear();
    streams::beginLine();
    std::fprintf(stderr, "ruxrender: %s\n", line.c_str());
}

// Brings every output to its end (sound log, WAV, video, trace); the first that fails
// stops the run. A signal that comes meanwhile (ffmpeg can take a while to finish) stops it
// too.
void Recorder::closeAll() {
    sound::setCallLog(nullptr);
    if (soundLogFile_) {
        errno = 0;
        const bool ok = std::fclose(soundLogFile_) == 0;
        soundLogFile_ = nullptr;
        if (!ok) fileFault(soundLog_.path(), errno);
    }
    if (wavWriter_.isOpen()) {
        errno = 0;
        if (!wavWriter_.finish() && !wavError_) wavError_ = errno ? errno : EIO;
    }
    if (wavError_) fileFault(wav_.path(), wavError_);
    if (videoWriter_ && !stop_ && !caughtSignal()) {
        const auto problem = videoWriter_->finish([] { return caughtSignal() != 0; });
        if (problem && !caughtSignal()) stopWith(1, video_.path() + ": " + *problem);
    }
    if (traceFile_) {
        errno = 0;
        const bool ok = std::fclose(traceFile_) == 0;
        traceFile_ = nullptr;
        if (!ok) fileFault(trace_.path(), errno);
    }
    if (const int s = caughtSignal()) signalled(s);
}

// Gives the whole files their own names. A WAV whose sound never started is not made, nor is
// a PNG whose moment never came.
void Recorder::keepAll() {
    if (!wavStarted_) wav_.drop();
    if (!pngTaken_) png_.drop();
    for (OutputFile *f : files()) {
        if (stop_ || !f->wanted() || (f == &wav_ && !wavStarted_) || (f == &png_ && !pngTaken_))
            continue;
        if (const int e = f->keep()) fileFault(f->path(), e);
    }
}

// Ends every output without finishing it, removes the partial files, and the folders made
// for the run when they hold nothing.
void Recorder::abandonAll() {
    sound::setCallLog(nullptr);
    for (std::FILE **f : {&traceFile_, &soundLogFile_}) {
        if (*f) std::fclose(*f);
        *f = nullptr;
    }
    if (wavWriter_.isOpen()) wavWriter_.finish();
    if (videoWriter_) videoWriter_->abandon(0);
    for (OutputFile *f : files()) f->drop();
    std::error_code ec;
    for (const auto &[dir, top] : madeFolders_)
        for (fs::path p = dir; fs::remove(p, ec) && p != top; p = p.parent_path()) {
        }
}

std::string Recorder::stopLine() const {
    std::string line = stop_->what + "; stopped after " + counted(last_.frame, "frame");
    std::vector<std::string> removed, unfinished;
    for (const OutputFile *f : files())
        if (f->wanted() && !f->kept()) (f->direct() ? unfinished : removed).push_back(f->path());
    if (!removed.empty()) line += "; left unfinished and removed: " + joined(removed);
    if (!unfinished.empty()) line += "; left unfinished: " + joined(unfinished);
    const std::vector<std::string> kept = frameFiles();
    if (!kept.empty()) line += "; kept whole: " + joined(kept);
    return line;
}

std::vector<std::string> Recorder::frameFiles() const {
    std::vector<std::string> out;
    if (pngs_) out.push_back(counted(pngs_, "PNG") + " in " + what_.pngDir);
    if (dumps_) out.push_back(counted(dumps_, "page and DAC dump") + " in " + what_.dumpDir);
    if (!shots_.empty())
        out.push_back(counted(static_cast<std::int64_t>(shots_.size()), "credit PNG") +
                      (sheetWritten_ ? " and sheet.png" : "") + " in " + what_.creditsDir);
    return out;
}

std::vector<std::string> Recorder::writtenFiles() const {
    std::vector<std::string> out = frameFiles();
    for (const OutputFile *f : files())
        if (f->kept()) out.push_back(f->path());
    return out;
}

void Recorder::introFailed(std::string file) {
    failedFile_ = std::move(file);
}

int Recorder::finish(int status) {
    if (progress_) progress_->clear();
    if (!stop_) finishMoments(status);
    if (!stop_) closeAll();
    if (!stop_) keepAll();
    if (!failedFile_.empty())
        say(datacheck::failedLoadLine(failedFile_, fs::current_path().string()));
    if (stop_) {
        abandonAll();
        say(stopLine());
        return stop_->status;
    }
    if (started_) {
        for (const Shot &s : shots_)
            say("credits at frame " + std::to_string(s.change.frame) + ", " +
                positionText(s.change.at) + ": " + changeText(s.change));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        say(summaryLine(last_, wall, writtenFiles()));
    }
    return status;
}

} // namespace ruxrender
