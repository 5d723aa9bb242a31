// ffmpeg reads the frames from its descriptor 3 and the sound from its descriptor 4. Each
// pipe has a thread of its own that writes what the run hands it, so that ffmpeg can take
// its two inputs in whatever order it wants; the frames wait in a short queue, so a run is
// never far ahead of the encoder. ffmpeg starts once the sound's format is known (the
// mixer opens its output during the sound start-up, a retrace or two into the run); a run
// that never opens it makes a video without sound. ffmpeg runs in a process group of its
// own, so a Ctrl+C at the terminal reaches ruxrender alone, which then stops ffmpeg itself.
#include "video.h"

#include <datacheck/child.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace ruxrender {

namespace {

constexpr std::size_t kPictureBytes = modex::kPageSize * 3;
// Frames that may wait for the encoder: a fraction of a second of the show.
constexpr std::size_t kVideoQueueBytes = 16 * kPictureBytes;
// Frames kept while the sound's format is not known yet; past them the video has no sound.
constexpr std::size_t kMostWaiting = 70;

bool endsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A descriptor at 5 or above, closed on exec, so that moving it to 3 or 4 in the child
// can never be a no-op that keeps it closed on exec.
int highDescriptor(int fd) {
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 5);
    close(fd);
    return high;
}

std::vector<std::string> encoderArguments(const std::string &path) {
    if (endsWith(path, ".webm"))
        return {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",    "-row-mt",
                "1",    "-crf",       "30",        "-b:v",     "0",         "-c:a", "libopus",
                "-b:a", "128k",       "-ar",       "48000",    "-f",        "webm"};
    return {"-c:v", "libx264", "-preset",   "veryfast",   "-tune", "animation",
            "-crf", "20",      "-c:a",      "aac",        "-b:a",  "160k",
            "-ar",  "48000",   "-movflags", "+faststart", "-f",    "mp4"};
}

} // namespace

// Writes what it is handed to one pipe, on a thread of its own, in the order handed.
class PipeFeeder {
  public:
    PipeFeeder(int fd, std::size_t limit) : fd_(fd), limit_(limit), thread_([this] { run(); }) {}
    ~PipeFeeder() { close(); }

    // Queues `bytes`; waits while the queue is over its limit. Dropped once writing failed.
    void push(std::vector<std::uint8_t> bytes) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queued_ <= limit_ || error_; });
        if (error_) return;
        queued_ += bytes.size();
        queue_.push_back(std::move(bytes));
        ready_.notify_one();
    }
    // The errno of a failed write, or 0.
    int error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    // Writes what is queued, then closes the pipe.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
            ready_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    void run() {
        for (;;) {
            std::vector<std::uint8_t> bytes;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return !queue_.empty() || closing_; });
                if (queue_.empty()) return;
                bytes = std::move(queue_.front());
                queue_.pop_front();
            }
            const int error = writeAll(bytes);
            std::lock_guard lock(mutex_);
            queued_ -= bytes.size();
            if (error && !error_) {
                error_ = error;
                queue_.clear();
                queued_ = 0;
            }
            room_.notify_all();
        }
    }
    int writeAll(const std::vector<std::uint8_t> &bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n < 0 ? errno : EIO;
            done += static_cast<std::size_t>(n);
        }
        return 0;
    }

    int fd_;
    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::size_t queued_ = 0;
    bool closing_ = false;
    int error_ = 0;
    std::thread thread_; // last: it starts once everything above is in place
};

std::optional<std::string> findFfmpeg() {
    return datacheck::onPath("ffmpeg");
}

bool isVideoName(const std::string &path) {
    return endsWith(path, ".mp4") || endsWith(path, ".webm");
}

VideoWriter::VideoWriter(std::string ffmpeg, std::string path)
    : ffmpeg_(std::move(ffmpeg)), path_(std::move(path)), shown_(kPictureBytes, 0) {}

VideoWriter::~VideoWriter() {
    finish();
}

void VideoWriter::start(const host::AudioFormat *sound) {
    int videoPipe[2], audioPipe[2] = {-1, -1};
    if (pipe2(videoPipe, O_CLOEXEC) != 0 || (sound && pipe2(audioPipe, O_CLOEXEC) != 0)) {
        error_ = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        return;
    }
    const int videoIn = highDescriptor(videoPipe[0]);
    const int audioIn = sound ? highDescriptor(audioPipe[0]) : -1;

    // Both inputs say all there is to know about them, so ffmpeg is told not to read ahead
    // into them to find out: reading seconds of sound ahead before it takes a frame would
    // wait for sound that the run makes only after those frames.
    const std::vector<std::string> raw = {"-probesize", "32", "-analyzeduration", "0"};
    std::vector<std::string> args = {"ffmpeg",    "-nostdin", "-hide_banner",
                                     "-loglevel", "error",    "-y"};
    args.insert(args.end(), raw.begin(), raw.end());
    args.insert(args.end(), {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "320x200", "-framerate",
                             kFrameRate, "-i", "pipe:3"});
    if (sound) {
        args.insert(args.end(), raw.begin(), raw.end());
        args.insert(args.end(), {"-f", sound->sampleBytes == 1 ? "u8" : "s16le", "-ar",
                                 std::to_string(sound->rate), "-ac",
                                 std::to_string(sound->channels), "-i", "pipe:4"});
    }
    args.insert(args.end(), {"-map", "0:v"});
    if (sound) args.insert(args.end(), {"-map", "1:a"});
    // Nearest-neighbour scaling keeps every pixel a sharp 5 x 6 block; the colour format
    // that players everywhere take is made from that.
    args.insert(args.end(), {"-vf", "scale=1600:1200:flags=neighbor,setsar=1,format=yuv420p"});
    for (const std::string &a : encoderArguments(path_)) args.push_back(a);
    args.push_back(path_);

    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Standard output is the intro's; ffmpeg's messages go to standard error.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, videoIn, 3);
    if (sound) posix_spawn_file_actions_adddup2(&actions, audioIn, 4);
    // Its own process group, every signal unblocked, SIGINT and SIGTERM at their default;
    // SIGPIPE and SIGXFSZ stay ignored, so that a file over the size limit is an error that
    // ffmpeg tells.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int s : {SIGINT, SIGTERM}) sigaddset(&signals, s);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, ffmpeg_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(videoIn);
    if (sound) close(audioIn);
    if (spawned != 0) {
        error_ = "cannot start " + ffmpeg_ + ": " + std::strerror(spawned);
        close(videoPipe[1]);
        if (sound) close(audioPipe[1]);
        return;
    }
    pid_ = pid;
    video_ = std::make_unique<PipeFeeder>(videoPipe[1], kVideoQueueBytes);
    if (sound) audio_ = std::make_unique<PipeFeeder>(audioPipe[1], SIZE_MAX);
    for (const auto &picture : waiting_) video_->push(picture);
    waiting_.clear();
}

void VideoWriter::send(const std::vector<std::uint8_t> &picture) {
    ++sent_;
    if (video_) {
        video_->push(picture);
        return;
    }
    waiting_.push_back(picture);
    if (waiting_.size() >= kMostWaiting && pid_ < 0 && error_.empty()) start(nullptr);
}

void VideoWriter::frame(const modex::Retrace &r) {
    if (finished_ || !error_.empty()) return;
    // Frame index k of the video covers the time from k to k + 1 retrace periods: a retrace
    // late by some periods leaves the picture before it on screen for them.
    const std::int64_t index = std::llround(r.time / modex::kRetracePeriod);
    for (; next_ < index; ++next_) send(shown_);
    modex::toRgb(r.page, r.dac, shown_.data());
    if (next_ == index) {
        send(shown_);
        ++next_;
    }
}

void VideoWriter::sound(const host::AudioFormat &format, double openedAt, const void *data,
                        std::size_t bytes) {
    if (finished_ || !error_.empty()) return;
    if (!soundStarted_) {
        soundStarted_ = true;
        if (pid_ >= 0) return; // the video went ahead without sound
        start(&format);
        if (!audio_) return;
        // Silence from time 0 to the moment the output opened.
        const auto frames = static_cast<std::size_t>(std::llround(openedAt * format.rate));
        audio_->push(
            std::vector<std::uint8_t>(frames * static_cast<std::size_t>(format.frameBytes()),
                                      format.sampleBytes == 1 ? 0x80 : 0));
    }
    if (!audio_) return;
    const auto *p = static_cast<const std::uint8_t *>(data);
    audio_->push(std::vector<std::uint8_t>(p, p + bytes));
}

std::string VideoWriter::error() const {
    if (!error_.empty()) return error_;
    const int e = video_ ? video_->error() : 0;
    const int a = audio_ ? audio_->error() : 0;
    if (e || a) return "ffmpeg stopped taking the frames and the sound";
    return "";
}

namespace {

// How a child ended, from its wait status: "" for status 0.
std::string endOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0
                   ? ""
                   : "ffmpeg ended with status " + std::to_string(WEXITSTATUS(status));
    return std::string("ffmpeg ended on a signal: ") + strsignal(WTERMSIG(status));
}

} // namespace

int VideoWriter::reap(const std::function<bool()> &kill) {
    int status = 0;
    bool killed = false;
    for (;;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) break;
        if (!killed && kill && kill()) {
            ::kill(-pid_, SIGKILL); // its process group: ffmpeg and any child of its own
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    return killed ? -1 : status;
}

std::optional<std::string> VideoWriter::finish(const std::function<bool()> &stop) {
    if (finished_) return std::nullopt;
    finished_ = true;
    if (pid_ < 0 && error_.empty() && !waiting_.empty()) start(nullptr);
    std::string problem = error();
    if (video_) video_->close();
    if (audio_) audio_->close();
    if (pid_ >= 0) {
        const int status = reap(stop);
        const std::string end = status < 0 ? "ffmpeg was stopped" : endOf(status);
        if (!end.empty()) problem = end;
    }
    if (problem.empty() && sent_ == 0) problem = "no frame was shown";
    if (problem.empty()) return std::nullopt;
    return problem;
}

std::string VideoWriter::abandon(double grace) {
    if (finished_) return "";
    finished_ = true;
    waiting_.clear();
    std::string problem = error();
    if (pid_ >= 0) {
        // An ffmpeg that ends within the grace tells how; then it is killed, and the pipes
        // close at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(grace);
        int status = 0;
        pid_t r = 0;
        while ((r = waitpid(pid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (r == pid_) {
            pid_ = -1;
            const std::string end = endOf(status);
            if (!end.empty()) problem = end;
        } else {
            ::kill(-pid_, SIGKILL); // its process group: ffmpeg and any child of its own
        }
    }
    if (video_) video_->close();
    if (audio_) audio_->close();
    if (pid_ >= 0) reap({});
    return problem;
}

} // namespace ruxrender
