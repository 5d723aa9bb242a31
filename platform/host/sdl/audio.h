// The SDL host's sound output: an SDL audio device whose callback plays what the mixer has
// written into a ring of one second, and silence when the ring runs dry.
#pragma once

#include <host/host.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace host::sdl {

class Audio final : public host::Audio {
  public:
    ~Audio() override;
    // Whether SDL's audio starts and lists an output device.
    bool available() override;
    // Whether an output of this kind was asked for and the machine had none.
    static bool noneFound() { return noneFound_; }
    bool open(const AudioFormat &format) override;
    void close() override;
    // Writes what fits into the ring; sound that does not fit is dropped.
    void write(const void *data, std::size_t frames) override;
    // Frames of written sound the device has taken (silence it plays in between not
    // counted), less one device buffer of `spec.samples` frames: SDL tells neither where the
    // sound leaving the speakers is nor its device's latency.
    std::int64_t heard() const override { return played_.load() - latency_; }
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
    bool subsystem_ = false;
    static inline bool noneFound_ = false;
};

} // namespace host::sdl
