// The SDL host's sound output: an SDL audio device whose callback plays what the mixer has
// written into a ring of one second, and silence when the ring runs dry.
#pragma once

#include <host/host.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <cstdint>
#include <vector>

namespace host::sdl {

class Audio final : public host::Audio {
  public:
    ~Audio() override;
    // Whether SDL's audio starts and lists an output device.
    bool available() override;

    bool open(const AudioFormat &format) override;
    void close() override;
    // Writes what fits into the ring; sound that does not fit is dropped.
    void write(const void *data, std::size_t frames) override;
    // Frames of written sound the device has taken (silence it plays in between not
    // counted), less one device buffer, SDL telling neither where the sound leaving the
    // speakers is nor its device's latency; between two calls of the device's callback it
    // moves on with the time through what the last one took.
    std::int64_t heard() const override;
    // Two device buffers.
    std::int64_t startLead() const override { return 2 * latency_; }

  private:
    static void callback(void *self, Uint8 *out, int bytes);
    void fill(Uint8 *out, int bytes);
    bool startSubsystem();

    SDL_AudioDeviceID device_ = 0;
    AudioFormat format_;
    std::vector<std::uint8_t> ring_;
    std::size_t head_ = 0, size_ = 0; // read position and bytes held, under the device lock
    std::atomic<std::int64_t> played_{0};
    std::int64_t latency_ = 0;
    // The last call of the callback: when, the frames taken before it and by it.
    mutable std::mutex callbackMutex_;
    std::chrono::steady_clock::time_point callbackAt_{};
    std::int64_t callbackFrom_ = 0, callbackFrames_ = 0;
    bool subsystem_ = false;
};

} // namespace host::sdl
