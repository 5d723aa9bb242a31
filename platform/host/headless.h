// The headless host: a virtual clock that starts at 0 and moves only when the program waits,
// no keyboard, no screen, and a sound output that hands its sound to a consumer or drops it.
// Runs on it are deterministic and as fast as the machine.
#pragma once

#include <host/host.h>
#include <host/timer_queue.h>

#include <functional>

namespace host {

// Time that moves only when the program sleeps. Timer ticks due on the way run at their
// own moments: tick j of a timer added at time r falls at r + j x period exactly.
class VirtualClock final : public Clock {
  public:
    double now() const override { return now_; }
    void sleepUntil(double t) override;
    int addTimer(double period, std::function<void()> tick) override;
    void removeTimer(int id) override;

  private:
    double now_ = 0;
    TimerQueue timers_;
};

// A keyboard that is never pressed.
class NoInput final : public Input {
  public:
    void poll(const KeySink &) override {}
};

// A screen that shows nothing.
class NoVideo final : public Video {
  public:
    void show(const Picture &, std::int64_t, double) override {}
    void textMode() override {}
};

// Sound that nobody hears, on a device clocked by the virtual clock: each write is played at
// the moment it is made and goes to the consumer, if one is set. Nothing is ever queued.
class CapturedAudio final : public SoundDevice {
  public:
    // The output on `clock`, whose time an open records.
    explicit CapturedAudio(const Clock &clock) : clock_(clock) {}
    // What receives the sound: the bytes of one write.
    using Consumer = std::function<void(const void *data, std::size_t bytes)>;
    // Receives the bytes of every write from now on.
    void setConsumer(Consumer c) { consumer_ = std::move(c); }
    // The format of the last open (all zero before).
    const AudioFormat &format() const { return format_; }
    // The clock's time at the last open: when the first frame written since was played.
    double openedAt() const { return openedAt_; }

    bool available() override { return true; }
    bool open(const AudioFormat &format) override;
    void close() override { open_ = false; }
    // Takes everything while open, nothing otherwise.
    std::size_t write(const void *data, std::size_t frames) override;
    std::int64_t heard() const override { return played_; }
    std::int64_t queued() const override { return 0; }
    // As much as is written: the device plays it at once.
    std::int64_t room() const override;
    bool playing() const override { return open_; }
    std::int64_t startLead() const override { return 0; }

  private:
    const Clock &clock_;
    Consumer consumer_;
    AudioFormat format_;
    double openedAt_ = 0;
    bool open_ = false;
    std::int64_t played_ = 0;
};

// The machine of a program that installs no host: a virtual clock, no keyboard, no screen,
// and captured sound.
class HeadlessHost final : public Host {
  public:
    Clock &clock() override { return clock_; }
    Input &input() override { return input_; }
    Video &video() override { return video_; }
    SoundDevice &audio() override { return audio_; }
    // The terminal it was started from is not its screen: it is never cleared.
    bool textScreenIsTerminal() const override { return false; }
    // The sound output as what it is, to set its consumer.
    CapturedAudio &capturedAudio() { return audio_; }

  private:
    VirtualClock clock_;
    NoInput input_;
    NoVideo video_;
    CapturedAudio audio_{clock_};
};

} // namespace host
