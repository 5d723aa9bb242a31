// The clock of a machine whose sound device plays what the program writes. Its time moves,
// as the headless clock's does, only while the program waits, and each timer ticks at its own
// moments on the waiting thread; the device holds it back, so that it runs no further ahead
// of the sound being heard than the device's lead, nor further than the device has room to
// take the sound of (a server makes room a request at a time). A program that waits for its
// retraces and writes a step of sound a tick thus does exactly what it does headless, one lead
// ahead of what is heard, and the device never holds more than its lead, whatever its clock's own
// rate. While the device does not take the sound (no output open, nothing written yet, or
// stopped for longer than a moment) the time follows the wall clock instead.
#pragma once

#include <host/host.h>
#include <host/timer_queue.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace host {

// What falls due on the wall clock while the clock waits (the presenter's pictures).
class Waiter {
  public:
    virtual ~Waiter() = default;
    // The wall time of the next thing due; none when nothing waits.
    virtual std::optional<double> nextDue() = 0;
    // Does what is due at wall time `now`.
    virtual void runDue(double now) = 0;
};

// Time paced by a sound device, timers ticking in the waits.
class PacedClock final : public Clock {
  public:
    // How long a device that has sound to play may stand still before the time goes on by
    // the wall clock.
    static constexpr double kStall = 0.25;

    // Paced by `device`, waiting on `wall`, a clock of real time (only its now() and
    // sleepUntil() are used). Time 0 is now on the wall clock.
    PacedClock(SoundDevice &device, Clock &wall);
    double now() const override { return now_; }
    // Runs the ticks due on the way, each once the device lets the time reach it, and
    // meanwhile the waiter's things at their wall times.
    void sleepUntil(double t) override;
    int addTimer(double period, std::function<void()> tick) override;
    void removeTimer(int id) override;

    // The device as the program writes to it: it notes each write's frames taken and time.
    SoundDevice &audio() { return output_; }
    // The waits run `waiter`'s things due (none: null). It stays the caller's.
    void setWaiter(Waiter *waiter) { waiter_ = waiter; }

    // Whether the device holds the time back now: an output is open, it has taken sound,
    // and it plays it (or has stood still less than kStall), or it has played it all and
    // more is written within a lead.
    bool paced() const { return paced_; }
    // The frame of the device's sound that is the sound of time `t`, at or after the last
    // write: the end of that write, and `rate` frames a second of time after it. None
    // without an output open.
    std::optional<std::int64_t> soundFrameOf(double t) const;
    // The wall time at which frame `frame` of the device's sound is heard, from where the
    // device says it is and its rate; none while it does not play.
    std::optional<double> wallTimeHeard(std::int64_t frame) const;
    // The wall clock it waits on.
    Clock &wall() { return wall_; }

  private:
    // The device, with the writes noted.
    class NotedDevice final : public SoundDevice {
      public:
        explicit NotedDevice(PacedClock &clock) : clock_(clock) {}
        bool available() override { return clock_.device_.available(); }
        bool open(const AudioFormat &format) override;
        void close() override;
        std::size_t write(const void *data, std::size_t frames) override;
        std::int64_t heard() const override { return clock_.device_.heard(); }
        std::int64_t queued() const override { return clock_.device_.queued(); }
        std::int64_t room() const override { return clock_.device_.room(); }
        bool playing() const override { return clock_.device_.playing(); }
        std::int64_t startLead() const override { return clock_.device_.startLead(); }

      private:
        PacedClock &clock_;
    };
    // The sound since the output opened: made fresh by each open.
    struct Stream {
        bool open = false;
        int rate = 0;
        std::int64_t taken = 0; // frames the device has taken since the open
        double lastWriteAt = 0; // the time of the last write (of the open, before one)
        std::int64_t lastHeard = -1;
        double heardMovedAt = 0; // the wall time the frame heard last changed
        bool stalled = false;    // it stood still too long: the time follows the wall
        bool idle = false;       // it played all it was given: the time follows the wall
    };

    // Waits until the time may be `t`, running the waiter's things meanwhile; then it is.
    void reach(double t);
    // Whether the time may move to `t` at wall time `w`; when not, `wake` is when to look
    // again.
    bool mayReach(double t, double w, double &wake);
    // The time follows the wall clock from time `t` at wall time `w` on.
    void followFrom(double t, double w);

    SoundDevice &device_;
    Clock &wall_;
    NotedDevice output_{*this};
    Waiter *waiter_ = nullptr;
    TimerQueue timers_;
    double now_ = 0;
    Stream stream_;
    bool paced_ = false;
    // The wall clock's moment of time `followTime_`, for the time that follows it.
    double followTime_ = 0, followWall_ = 0;
};

} // namespace host
