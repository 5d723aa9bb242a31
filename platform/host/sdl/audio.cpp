// The SDL host's sound output.
#include <host/sdl/audio.h>
#include <host/sdl/quiet.h>

#include <algorithm>
#include <cstring>

namespace host::sdl {

Audio::~Audio() {
    close();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::startSubsystem() {
    if (!subsystem_) subsystem_ = quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) == 0;
    return subsystem_;
}

bool Audio::available() {
    // SDL answers -1 where it cannot list the devices, and then opens the default one.
    return startSubsystem() && SDL_GetNumAudioDevices(0) != 0;
}

bool Audio::open(const AudioFormat &format) {
    close();
    if (format.rate <= 0 || (format.sampleBytes != 1 && format.sampleBytes != 2) ||
        (format.channels != 1 && format.channels != 2))
        return false;
    if (!startSubsystem()) return false;
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = format.sampleBytes == 1 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    // About 20 ms a buffer, a power of two as SDL prefers.
    Uint16 samples = 64;
    while (samples < format.rate / 50) samples = static_cast<Uint16>(samples * 2);
    want.samples = samples;
    want.callback = &Audio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to what the device takes; we keep writing in our format.
    device_ = quietly([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); });
    if (device_ == 0) return false;
    format_ = format;
    ring_.assign(static_cast<std::size_t>(format.rate) * format.frameBytes(), 0);
    head_ = size_ = 0;
    played_ = 0;
    callbackFrom_ = callbackFrames_ = 0;
    latency_ = have.samples;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void Audio::write(const void *data, std::size_t frames) {
    if (device_ == 0) return;
    const auto *src = static_cast<const std::uint8_t *>(data);
    SDL_LockAudioDevice(device_);
    std::size_t bytes = frames * static_cast<std::size_t>(format_.frameBytes());
    bytes = std::min(bytes, ring_.size() - size_);
    bytes -= bytes % static_cast<std::size_t>(format_.frameBytes());
    std::size_t tail = (head_ + size_) % ring_.size();
    std::size_t first = std::min(bytes, ring_.size() - tail);
    std::memcpy(ring_.data() + tail, src, first);
    std::memcpy(ring_.data(), src + first, bytes - first);
    size_ += bytes;
    SDL_UnlockAudioDevice(device_);
}

void Audio::callback(void *self, Uint8 *out, int bytes) {
    static_cast<Audio *>(self)->fill(out, bytes);
}

// Runs on SDL's audio thread with the device locked.
void Audio::fill(Uint8 *out, int bytes) {
    const auto want = static_cast<std::size_t>(bytes);
    std::size_t n = std::min(want, size_);
    std::size_t first = std::min(n, ring_.size() - head_);
    std::memcpy(out, ring_.data() + head_, first);
    std::memcpy(out + first, ring_.data(), n - first);
    head_ = (head_ + n) % ring_.size();
    size_ -= n;
    // Silence for what the mixer has not written yet.
    std::memset(out + n, format_.sampleBytes == 1 ? 0x80 : 0, want - n);
    // Only sound from the ring counts as played: while the ring is dry the device plays
    // silence and the position of what is heard stands still.
    const auto frames =
        static_cast<std::int64_t>(n / static_cast<std::size_t>(format_.frameBytes()));
    {
        std::lock_guard lock(callbackMutex_);
        callbackAt_ = std::chrono::steady_clock::now();
        callbackFrom_ = played_.load();
        callbackFrames_ = frames;
    }
    played_ += frames;
}

std::int64_t Audio::heard() const {
    std::lock_guard lock(callbackMutex_);
    if (callbackFrames_ == 0) return played_.load() - latency_;
    const double since =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - callbackAt_).count();
    const auto moved = static_cast<std::int64_t>(since * format_.rate);
    return callbackFrom_ + std::min(moved, callbackFrames_) - latency_;
}

} // namespace host::sdl
