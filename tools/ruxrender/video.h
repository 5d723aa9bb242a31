// The show as a video file, encoded by ffmpeg in a child process. The frames go down one pipe
// as 320 x 200 RGB, which ffmpeg scales to 1600 x 1200 (each pixel 5 wide and 6 high), the
// mixed sound down another; both streams start at time 0 of the virtual clock, so picture
// and sound stay in sync from the first frame to the last.
#pragma once

#include <host/host.h>
#include <modex/modex_state.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ruxrender {

// The VGA's refresh rate as ffmpeg takes it: 25,175,000 / (800 x 449) frames a second.
inline constexpr const char *kFrameRate = "125875/1796";

// The ffmpeg program on the PATH (datacheck::onPath), or nothing when there is none.
std::optional<std::string> findFfmpeg();
// True for the file names --video takes: ending .mp4 or .webm.
bool isVideoName(const std::string &path);

class PipeFeeder;

class VideoWriter {
  public:
    VideoWriter(std::string ffmpeg, std::string path);
    ~VideoWriter();
    VideoWriter(const VideoWriter &) = delete;
    VideoWriter &operator=(const VideoWriter &) = delete;

    // A retrace: its picture is shown from its time until the next one's.
    void frame(const modex::Retrace &r);
    // Sound as the output received it, in `format`, the output having opened at `openedAt`.
    void sound(const host::AudioFormat &format, double openedAt, const void *data,
               std::size_t bytes);
    // What has gone wrong so far (ffmpeg could not be started or stopped taking data), or "".
    std::string error() const;
    // Ends both streams and waits for ffmpeg, which is killed once `stop` (asked every few
    // milliseconds while it finishes) says so; what went wrong, or nothing when the file is
    // complete.
    std::optional<std::string> finish(const std::function<bool()> &stop = {});
    // Gives the video up: waits up to `grace` seconds for an ffmpeg that is ending on its
    // own, kills it otherwise, and closes the pipes. What went wrong before: how ffmpeg
    // ended, or error(); "" when nothing had.
    std::string abandon(double grace);
    // Video frames handed to ffmpeg so far.
    std::int64_t framesSent() const { return sent_; }

  private:
    void start(const host::AudioFormat *sound);
    void send(const std::vector<std::uint8_t> &picture);
    // Waits for ffmpeg to end, killing it once `kill` says so; its wait status, or -1 when
    // it was killed.
    int reap(const std::function<bool()> &kill);

    std::string ffmpeg_, path_;
    std::unique_ptr<PipeFeeder> video_, audio_;
    int pid_ = -1;
    std::string error_;
    bool finished_ = false;
    std::int64_t next_ = 0, sent_ = 0; // the next frame index of the video; frames sent
    std::vector<std::uint8_t> shown_;  // the picture on screen, black before the first retrace
    std::vector<std::vector<std::uint8_t>> waiting_; // frames made before ffmpeg started
    bool soundStarted_ = false;
};

} // namespace ruxrender
