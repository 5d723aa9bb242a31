// The window's sound output: a PulseAudio stream where a sound server answers, with the
// frame heard from the server's own clock; SDL's audio output where none does, or whenever
// SDL_AUDIODRIVER names one of SDL's drivers. The frame it reports heard is the one heard
// when the picture being drawn now is on the screen, half way through its time there.
#pragma once

#include <host/host.h>
#include <host/pulse/pulse_audio.h>
#include <host/sdl/audio.h>

#include <atomic>

namespace host::sdl {

// When the window's pictures reach the screen.
class PictureTimes {
  public:
    virtual ~PictureTimes() = default;
    // Seconds from `now` to the middle of the time on screen of the picture being drawn now.
    virtual double untilSeen(double now) const = 0;
};

class Output final : public host::Audio {
  public:
    Output(const Clock &clock, const PictureTimes &pictures) : clock_(clock), pictures_(pictures) {}
    // Chooses the output the first time: PulseAudio, or SDL's (saying so once on standard
    // error when there was no server to use).
    bool available() override;
    bool open(const AudioFormat &format) override;
    void close() override;
    void write(const void *data, std::size_t frames) override;
    std::int64_t heard() const override;
    std::int64_t startLead() const override;

    // Whether an output was asked for and the machine had none.
    static bool noneFound() { return noneFound_; }

  private:
    void useSdl(const std::string &why);

    const Clock &clock_;
    const PictureTimes &pictures_;
    pulse::Audio pulse_{"RUXINTRO"};
    sdl::Audio sdl_;
    host::Audio *chosen_ = nullptr;
    int rate_ = 0;
    static inline std::atomic<bool> noneFound_{false};
};

} // namespace host::sdl
