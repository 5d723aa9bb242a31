// A sound device with nothing behind it, clocked by a clock: from the first frame written it
// plays `speed` times its rate frames a second of that clock while it holds any, and takes
// sound up to its capacity. SDL's dummy driver plays this way on the wall clock; tests run
// one on a virtual clock, as fast or as slow as a real card's clock, and pause it as a sound
// server suspends a stream.
#pragma once

#include <host/host.h>

#include <algorithm>
#include <functional>

namespace host {

// A sound device that plays by a clock.
class ClockedAudio final : public SoundDevice {
  public:
    // A device on `clock` that keeps `leadSeconds` of sound queued and holds at most
    // `capacitySeconds`, playing `speed` seconds of sound a second of the clock.
    ClockedAudio(const Clock &clock, double leadSeconds, double capacitySeconds,
                 double speed = 1.0);
    // What receives the sound the device takes: the bytes of one write.
    using Consumer = std::function<void(const void *data, std::size_t bytes)>;
    // Receives the bytes of every write from now on.
    void setConsumer(Consumer c) { consumer_ = std::move(c); }

    bool available() override { return true; }
    bool open(const AudioFormat &format) override;
    void close() override { stream_ = {}; }
    std::size_t write(const void *data, std::size_t frames) override;
    std::int64_t heard() const override;
    std::int64_t queued() const override;
    std::int64_t room() const override;
    bool playing() const override;
    std::int64_t startLead() const override;

    // Pauses or resumes playing: while paused the frame heard stands still.
    void setPaused(bool paused);
    // Makes room in whole blocks of `frames`, as a sound server asks for its sound a request
    // at a time: the room is what it holds below its capacity, less what is short of a block.
    void setRoomBlock(std::int64_t frames) { roomBlock_ = std::max<std::int64_t>(frames, 1); }

  private:
    // Frames heard at the clock's time `t`, from the last change on.
    double heardAt(double t) const;
    // Moves the last change to now.
    void settle();

    struct Stream {
        bool open = false;
        AudioFormat format;
        std::int64_t written = 0; // frames taken since the open
        double heard = 0;         // frames heard at the last change
        double changedAt = 0;     // when that was
        bool paused = false;
    };
    const Clock &clock_;
    const double lead_, capacity_, speed_;
    Consumer consumer_;
    std::int64_t roomBlock_ = 1;
    Stream stream_;
};

} // namespace host
