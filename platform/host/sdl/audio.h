// The SDL host's sound output through SDL's audio: a device whose callback plays what the
// mixer has written into a ring, and silence when the ring runs dry. SDL's dummy driver,
// which has no device behind it, plays as a device clocked by the wall clock.
#pragma once

#include <host/clocked_audio.h>
#include <host/host.h>
#include <host/wall_clock.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host::sdl {

class SdlDevice final : public host::SoundDevice {
  public:
    ~SdlDevice() override;
    // Whether SDL's audio starts and lists an output device.
    bool available() override;

    bool open(const AudioFormat &format) override;
    void close() override;
    // Takes what fits into the ring.
    std::size_t write(const void *data, std::size_t frames) override;
    // The frames of written sound the device's callback has taken (silence it plays in
    // between not counted), less one device buffer, SDL telling neither where the sound
    // leaving the speakers is nor its device's latency; between two calls of the callback it
    // moves on with the time through what the last one took.
    std::int64_t heard() const override;
    std::int64_t queued() const override;
    // Up to the lead and 100 ms more.
    std::int64_t room() const override;
    // While the callback takes written sound.
    bool playing() const override;
    // Three device buffers and the writer's margin.
    std::int64_t startLead() const override;
    std::string failure() const override;

  private:
    using Steady = std::chrono::steady_clock;
    static void callback(void *self, Uint8 *out, int bytes);
    void fill(Uint8 *out, int bytes);
    bool startSubsystem();

    // One open device: made fresh by each open.
    struct Stream {
        AudioFormat format;
        std::vector<std::uint8_t> ring;
        std::size_t head = 0, size = 0; // read position and bytes held, under the device lock
        std::int64_t written = 0;       // frames taken since the open
        std::int64_t buffer = 0;        // frames of one device buffer
    };
    // The last call of the callback: when, the frames taken before it and by it.
    struct Callback {
        Steady::time_point at{};
        std::int64_t from = 0, frames = 0;
    };

    SDL_AudioDeviceID device_ = 0;
    Stream stream_;
    std::atomic<std::int64_t> played_{0}; // frames of sound the callback has taken
    mutable std::mutex callbackMutex_;    // guards callback_
    Callback callback_;
    bool subsystem_ = false;
    std::string failure_;
    // SDL's dummy driver: a device on the wall clock in place of SDL's.
    WallClock wall_;
    std::optional<ClockedAudio> dummy_;
};

} // namespace host::sdl
