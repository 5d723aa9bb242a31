// The window's sound output: a PulseAudio stream where a sound server answers, with the
// frame heard from the server's own reports; SDL's audio output where none does, or whenever
// SDL_AUDIODRIVER names one of SDL's drivers. Once the sound has a time zero, the frame it
// reports heard is the one the picture being drawn now is drawn from, which the presenter
// keeps on the sound (presenter.h).
#pragma once

#include <host/host.h>
#include <host/pulse/pulse_audio.h>
#include <host/sdl/audio.h>
#include <host/sdl/presenter.h>

#include <atomic>
#include <string>

namespace host::sdl {

class Output final : public host::Audio {
  public:
    explicit Output(Presenter &pictures) : pictures_(pictures) {}
    // Chooses the output the first time: PulseAudio, or SDL's (saying so once on standard
    // error when there was no server to use).
    bool available() override;
    bool open(const AudioFormat &format) override;
    void close() override;
    void write(const void *data, std::size_t frames) override;
    std::int64_t heard() const override;
    std::int64_t startLead() const override;
    void setTimeZero(std::int64_t frame) override { pictures_.setTimeZero(frame); }

    // Whether an output was asked for and the machine had none.
    static bool noneFound() { return noneFound_; }

  private:
    void useSdl(const std::string &why);

    Presenter &pictures_;
    pulse::Audio pulse_{"RUXINTRO"};
    sdl::Audio sdl_;
    host::Audio *chosen_ = nullptr;
    int rate_ = 0;
    static inline std::atomic<bool> noneFound_{false};
};

} // namespace host::sdl
