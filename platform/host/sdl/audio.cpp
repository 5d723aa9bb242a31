// The SDL host's sound output.
#include <host/sdl/audio.h>
#include <host/sdl/quiet.h>

#include <algorithm>
#include <cstring>

namespace host::sdl {
namespace {

// The dummy driver's device: the lead of two buffers of about 20 ms, and room for 100 ms more.
constexpr double kDummyLead = 0.04, kDummyRoom = 0.1;

} // namespace

SdlDevice::~SdlDevice() {
    close();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlDevice::startSubsystem() {
    if (!subsystem_) subsystem_ = quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) == 0;
    if (!subsystem_) failure_ = SDL_GetError();
    return subsystem_;
}

bool SdlDevice::available() {
    // SDL answers -1 where it cannot list the devices, and then opens the default one.
    return startSubsystem() && SDL_GetNumAudioDevices(0) != 0;
}

bool SdlDevice::open(const AudioFormat &format) {
    close();
    if (!format.valid()) return false;
    if (!startSubsystem()) return false;
    const char *driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        dummy_.emplace(wall_, kDummyLead, kDummyLead + kDummyRoom);
        return dummy_->open(format);
    }
    SDL_AudioSpec want{};
    want.freq = format.rate;
    want.format = format.sampleBytes == 1 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    // About 20 ms a buffer, a power of two as SDL prefers.
    Uint16 samples = 64;
    while (samples < format.rate / 50) samples = static_cast<Uint16>(samples * 2);
    want.samples = samples;
    want.callback = &SdlDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to what the device takes; we keep writing in our format.
    device_ = quietly([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); });
    if (device_ == 0) {
        failure_ = SDL_GetError();
        return false;
    }
    stream_ = {format,
               std::vector<std::uint8_t>(static_cast<std::size_t>(format.rate) *
                                             static_cast<std::size_t>(format.frameBytes()),
                                         0),
               0,
               0,
               0,
               have.samples};
    played_ = 0;
    {
        std::lock_guard lock(callbackMutex_);
        callback_ = {};
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlDevice::close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    dummy_.reset();
}

std::size_t SdlDevice::write(const void *data, std::size_t frames) {
    if (dummy_) return dummy_->write(data, frames);
    if (device_ == 0) return 0;
    const auto *src = static_cast<const std::uint8_t *>(data);
    const auto frameBytes = static_cast<std::size_t>(stream_.format.frameBytes());
    const auto take = static_cast<std::size_t>(
        std::clamp<std::int64_t>(room(), 0, static_cast<std::int64_t>(frames)));
    SDL_LockAudioDevice(device_);
    Stream &s = stream_;
    const std::size_t bytes = std::min(take * frameBytes, s.ring.size() - s.size);
    const std::size_t tail = (s.head + s.size) % s.ring.size();
    const std::size_t first = std::min(bytes, s.ring.size() - tail);
    std::memcpy(s.ring.data() + tail, src, first);
    std::memcpy(s.ring.data(), src + first, bytes - first);
    s.size += bytes;
    s.written += static_cast<std::int64_t>(bytes / frameBytes);
    SDL_UnlockAudioDevice(device_);
    return bytes / frameBytes;
}

void SdlDevice::callback(void *self, Uint8 *out, int bytes) {
    static_cast<SdlDevice *>(self)->fill(out, bytes);
}

// Runs on SDL's audio thread with the device locked.
void SdlDevice::fill(Uint8 *out, int bytes) {
    Stream &s = stream_;
    const auto want = static_cast<std::size_t>(bytes);
    const std::size_t n = std::min(want, s.size);
    const std::size_t first = std::min(n, s.ring.size() - s.head);
    std::memcpy(out, s.ring.data() + s.head, first);
    std::memcpy(out + first, s.ring.data(), n - first);
    s.head = (s.head + n) % s.ring.size();
    s.size -= n;
    // Silence for what the mixer has not written yet.
    std::memset(out + n, s.format.sampleBytes == 1 ? 0x80 : 0, want - n);
    // Only sound from the ring counts as played: while the ring is dry the device plays
    // silence and the position of what is heard stands still.
    const auto frames =
        static_cast<std::int64_t>(n / static_cast<std::size_t>(s.format.frameBytes()));
    {
        std::lock_guard lock(callbackMutex_);
        callback_ = {Steady::now(), played_.load(), frames};
    }
    played_ += frames;
}

std::int64_t SdlDevice::heard() const {
    if (dummy_) return dummy_->heard();
    if (device_ == 0) return 0;
    std::lock_guard lock(callbackMutex_);
    const Callback &c = callback_;
    if (c.frames == 0) return std::max<std::int64_t>(played_.load() - stream_.buffer, 0);
    const double since = std::chrono::duration<double>(Steady::now() - c.at).count();
    const auto moved = static_cast<std::int64_t>(since * stream_.format.rate);
    return std::max<std::int64_t>(c.from + std::min(moved, c.frames) - stream_.buffer, 0);
}

std::int64_t SdlDevice::queued() const {
    if (dummy_) return dummy_->queued();
    if (device_ == 0) return 0;
    SDL_LockAudioDevice(device_);
    const std::int64_t written = stream_.written;
    SDL_UnlockAudioDevice(device_);
    return written - heard();
}

std::int64_t SdlDevice::room() const {
    if (dummy_) return dummy_->room();
    if (device_ == 0) return 0;
    const std::int64_t capacity = startLead() + stream_.format.rate / 10;
    return std::max<std::int64_t>(capacity - queued(), 0);
}

bool SdlDevice::playing() const {
    if (dummy_) return dummy_->playing();
    if (device_ == 0) return false;
    std::lock_guard lock(callbackMutex_);
    // Taking sound at the last call, and called within two buffers since.
    const double since = std::chrono::duration<double>(Steady::now() - callback_.at).count();
    return callback_.frames > 0 &&
           since < 2.0 * static_cast<double>(stream_.buffer) / stream_.format.rate;
}

std::int64_t SdlDevice::startLead() const {
    if (dummy_) return dummy_->startLead();
    // The buffer being played, which the frame heard counts as still queued; two more in the
    // ring, so that each call finds a whole buffer there; and the writer's margin.
    return device_ != 0
               ? 3 * stream_.buffer + static_cast<std::int64_t>(kWriterMargin * stream_.format.rate)
               : 0;
}

std::string SdlDevice::failure() const {
    return failure_;
}

} // namespace host::sdl
