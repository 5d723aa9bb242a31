// A sound output on a PipeWire server: a playback stream that the server's graph pulls a
// quantum at a time from a ring of what was written, and the frame being heard from the
// stream's own time reports, one a cycle: where the cycle's first frame is in what was
// written, and when the device presents it (the cycle's time and the delay to the device),
// carried on by the steady clock between cycles. The only code that includes PipeWire.
#pragma once

#include <host/host.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;

namespace host::pipewire {

class PipewireStream final : public host::SoundDevice {
  public:
    // `name` is the program's name as the server shows it.
    explicit PipewireStream(std::string name);
    ~PipewireStream() override;

    // Connects to the server (PIPEWIRE_REMOTE, or the user's own). False, with the reason in
    // failure(), when none answers.
    bool available() override;
    // A playback stream in `format` to the server's default output, asking for a quantum of
    // 512 frames at 48 kHz (PIPEWIRE_LATENCY changes it); waits for its first cycle, which
    // tells the delay to the device, and keeps a lead of that delay, two cycles and 20 ms.
    bool open(const AudioFormat &format) override;
    void close() override;
    // Takes what fits into the ring; none once the server has gone.
    std::size_t write(const void *data, std::size_t frames) override;
    // The frame heard now, by the last cycle the device presents by now; never past what was
    // written, and never back. Once the server has gone it stands still.
    std::int64_t heard() const override;
    std::int64_t queued() const override;
    // Up to the lead and 100 ms more.
    std::int64_t room() const override;
    // The graph has taken written sound in the last two cycles, and the stream is active.
    bool playing() const override;
    std::int64_t startLead() const override;
    std::string failure() const override;

    // Pauses or resumes the stream (the graph stops pulling it); for tests.
    void setActive(bool active);

  private:
    // One cycle of the graph, as the stream's time report gives it.
    struct Cycle {
        std::int64_t atNs = 0;     // when its first frame is presented, on the steady clock
        std::int64_t from = 0;     // that frame, counted in what was written
        std::int64_t frames = 0;   // frames of written sound in it (silence after them)
        std::int64_t periodNs = 0; // its length
    };
    // The cycles noted by the graph's thread and read by any other: a count kept odd while
    // one is written.
    class Cycles {
      public:
        void put(const Cycle &c);
        // The last cycle presented at or before `t`, or the oldest kept when none is; false
        // when none is kept.
        bool at(std::int64_t t, Cycle &out) const;
        Cycle last() const;
        void clear();

      private:
        static constexpr std::size_t kKept = 16;
        std::atomic<std::uint32_t> seq_{0};
        std::atomic<std::uint64_t> count_{0};
        std::array<std::atomic<std::int64_t>, kKept * 4> fields_{};
    };
    // One stream, from its open to its close: made fresh by each open.
    struct Stream;

    static void process(void *self);
    static void stateChanged(void *self, int old, int state, const char *error);
    static void coreError(void *self, std::uint32_t id, int seq, int res, const char *message);
    void lost(const std::string &why);
    void disconnect();
    void setFailure(const std::string &why);

    const std::string name_;
    pw_thread_loop *loop_ = nullptr;
    pw_context *context_ = nullptr;
    pw_core *core_ = nullptr;
    std::unique_ptr<Stream> s_;
    Cycles cycles_;
    std::atomic<bool> gone_{false};
    mutable std::mutex failureMutex_; // guards failure_
    std::string failure_;
    struct Hooks; // the listeners PipeWire calls back through
    std::unique_ptr<Hooks> hooks_;
};

} // namespace host::pipewire
