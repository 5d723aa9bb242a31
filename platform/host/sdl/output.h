// The window's sound output, chosen from a table of outputs, tried in order: a PipeWire
// stream where a PipeWire server answers, a PulseAudio stream where a PulseAudio server does
// (PipeWire's own service among them), and SDL's audio output last. RUXINTRO_AUDIO names one
// of them to use alone; a set SDL_AUDIODRIVER, which names one of SDL's drivers, picks SDL's.
// Each output answers for itself; this one only passes on to the one chosen.
#pragma once

#include <host/host.h>

#include <atomic>
#include <memory>
#include <string>

namespace host::sdl {

// One row of the table of outputs: its names and how to make one.
struct OutputKind {
    const char *name;                             // as RUXINTRO_AUDIO names it
    const char *what;                             // as messages name it
    std::unique_ptr<host::SoundDevice> (*make)(); // a new one, not yet connected
};

// The outputs, in the order they are tried.
const OutputKind *outputKinds(std::size_t &count);

class ChosenDevice final : public host::SoundDevice {
  public:
    // Chooses the output the first time: the first of the table whose available() answers,
    // saying on standard error when it falls back to SDL's for want of a sound server.
    bool available() override;
    // Opens the chosen output; where a sound server refuses the stream, SDL's takes it.
    bool open(const AudioFormat &format) override;
    void close() override;
    std::size_t write(const void *data, std::size_t frames) override;
    std::int64_t heard() const override;
    std::int64_t queued() const override;
    std::int64_t room() const override;
    bool playing() const override;
    std::int64_t startLead() const override;

    // The name of the output chosen; empty before one is.
    const char *chosen() const { return kind_ ? kind_->name : ""; }
    // Whether an output was asked for and the machine had none.
    static bool noneFound() { return noneFound_; }

  private:
    // Makes the output of `kind` the chosen one.
    bool choose(const OutputKind &kind);

    const OutputKind *kind_ = nullptr;
    std::unique_ptr<host::SoundDevice> chosen_;
    static inline std::atomic<bool> noneFound_{false};
};

} // namespace host::sdl
