// A sound output on a PulseAudio server (or one that speaks its protocol, as PipeWire's
// does): the sound written goes to a playback stream, and the frame being heard comes from
// the server's own reports of that stream (the frames it has read less those still in its
// output's buffer), asked for every 20 ms and carried on by the steady clock between them,
// so it moves with what the speakers play even when the server delays or drops sound. What
// is written waits beside the server's buffer (a server's buffer and the writer's margin at
// most) until the server asks for it. The only code that includes libpulse.
#pragma once

#include <host/host.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_proplist;
struct pa_timing_info;
struct pa_mainloop_api;
struct pa_time_event;

namespace host::pulse {

class PulseStream final : public host::SoundDevice {
  public:
    // `name` is the program's name as the server shows it.
    explicit PulseStream(std::string name);
    ~PulseStream() override;

    // Connects to the server (PULSE_SERVER, or the user's own); the connection is kept for
    // the open. False, with the reason in failure(), when there is none.
    bool available() override;
    // A playback stream in `format` on the server's default output, about 60 ms of sound
    // buffered (PULSE_LATENCY_MSEC changes it), which starts playing once that much is there.
    bool open(const AudioFormat &format) override;
    // Ends the stream; says on standard error how often it ran dry, if it did.
    void close() override;
    // Takes as many frames as the server's buffer has room for, and a server's buffer and the
    // writer's margin more,
    // which it hands the server as the server asks for them; none once it has gone.
    std::size_t write(const void *data, std::size_t frames) override;
    // The frame heard now, by the server's last report; it never goes back, and never past
    // what was written. Once the server has gone away it stands still.
    std::int64_t heard() const override;
    // Frames written and not yet heard; none once the server has gone.
    std::int64_t queued() const override;
    // What it takes now (the server's writable size and what is left of the buffer beside
    // it); none once it has gone.
    std::int64_t room() const override;
    // The stream plays: not corked, not starved, not gone.
    bool playing() const override;
    // The stream's buffer, so that it starts playing at once.
    std::int64_t startLead() const override;
    // Why available() or open() failed, or the server went away.
    std::string failure() const override;

    // Pauses (corks) or resumes the stream; while corked the heard frame stands still. The
    // server asking the stream to cork (a call taking the speakers) does the same.
    void setCorked(bool corked);
    // The stream's playback position in frames as libpulse reads it from a report of the
    // server's asked for now, moved on by the time since the report when the stream plays.
    // For checks of heard(); none without a stream.
    std::optional<double> serverHeard();

  private:
    using Steady = std::chrono::steady_clock;
    void disconnect();
    // Ends the stream and forgets it, its callbacks first. Under the loop's lock.
    void dropStream();
    bool waitForContext();
    void lost(const char *why);
    void askForTiming();
    void feed();
    std::int64_t roomNow() const;
    // The report of `t`, received now. Under the loop's lock.
    void noteReport(const pa_timing_info &t);
    static void contextChanged(pa_context *c, void *self);
    static void streamChanged(pa_stream *s, void *self);
    static void streamEvent(pa_stream *s, const char *name, pa_proplist *, void *self);
    static void timingUpdated(pa_stream *s, int success, void *self);
    static void ranDry(pa_stream *s, void *self);
    static void wanted(pa_stream *s, std::size_t bytes, void *self);
    static void reportDue(pa_mainloop_api *, pa_time_event *e, const struct timeval *, void *self);

    // The server's last report of the stream: written under the loop's lock, read by any
    // thread without one (a count kept odd while a report is written), so that asking where
    // the sound is never waits for the loop's thread.
    struct Report {
        bool valid = false;
        double frames = 0;     // the frame heard when it was made
        double taken = 0;      // the frames the server had taken from the stream by then
        std::int64_t atNs = 0; // when that was, on the steady clock
        bool playing = false;
    };
    class SequenceLock {
      public:
        void put(const Report &r);
        Report get() const;

      private:
        std::atomic<std::uint32_t> count_{0};
        std::atomic<bool> valid_{false}, playing_{false};
        std::atomic<double> frames_{0}, taken_{0};
        std::atomic<std::int64_t> atNs_{0};
    };
    static std::int64_t nowNs();

    // lastHeard before the first report.
    static constexpr std::int64_t kNothingYet = std::numeric_limits<std::int64_t>::min();
    // One stream, from its open to its close: made fresh by each open. Written under the
    // loop's lock but for the atomics, which any thread reads.
    struct Stream {
        AudioFormat format;
        std::int64_t tlength = 0;   // frames the server buffers
        std::uint64_t sinkUsec = 0; // the sink's latency, by the last report
        std::int64_t lead = 0;      // the server's buffer, the sink's latency, the margin
        std::int64_t keep = 0;      // frames kept beside the server's buffer at most
        // Sound taken and not yet asked for by the server (a server's buffer and the margin
        // at most): fed to the server as it asks, so that it is never short of sound it could
        // have had.
        std::vector<std::uint8_t> pending;
        std::atomic<bool> corked{false};
        std::atomic<std::int64_t> written{0};
        bool asking = false; // a report asked for has not come yet
        Steady::time_point askedAt{};
        // The last heard frame: heard() never goes back from it.
        mutable std::atomic<std::int64_t> lastHeard{kNothingYet};
        // The server went away during play.
        std::atomic<bool> gone{false};
        std::uint64_t reports = 0; // reports received
        int underruns = 0;         // times the stream ran dry with more to play
        bool dry = false;          // it ran dry, and nothing has been written since
    };

    const std::string name_;
    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    pa_time_event *reportTimer_ = nullptr; // asks for reports while a stream is open
    std::atomic<bool> open_{false};        // a stream is open
    std::unique_ptr<Stream> s_ = std::make_unique<Stream>();
    mutable std::mutex failureMutex_; // guards failure_
    std::string failure_;
    SequenceLock report_;
};

} // namespace host::pulse
