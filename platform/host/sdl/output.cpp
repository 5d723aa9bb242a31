// The window's table of sound outputs and the choice among them.
#include <host/log.h>
#include <host/pipewire/pipewire_audio.h>
#include <host/pulse/pulse_audio.h>
#include <host/sdl/audio.h>
#include <host/sdl/output.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host::sdl {
namespace {

constexpr const char *kProgram = "RUXINTRO"; // the program's name as a sound server shows it

// The order matters twice: available() tries the rows from the top, and sdlKind() takes the last
// one, so SDL's row must stay at the end. Each lambda names the base pointer as its result and
// captures nothing, which lets it convert to the plain function pointer `make`.
const OutputKind kOutputs[] = {
    {"pipewire", "PipeWire",
     [] {
         return std::unique_ptr<host::SoundDevice>(
             std::make_unique<pipewire::PipewireStream>(kProgram));
     }},
    {"pulse", "PulseAudio",
     [] {
         return std::unique_ptr<host::SoundDevice>(std::make_unique<pulse::PulseStream>(kProgram));
     }},
    {"sdl", "SDL's audio output",
     [] { return std::unique_ptr<host::SoundDevice>(std::make_unique<sdl::SdlDevice>()); }},
};

// Gives a reference into the table itself, so callers can tell SDL's row by its address.
const OutputKind &sdlKind() {
    return kOutputs[std::size(kOutputs) - 1];
}

// The output named `name`; null for a name no output has.
const OutputKind *named(const char *name) {
    for (const OutputKind &k : kOutputs)
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

} // namespace

const OutputKind *outputKinds(std::size_t &count) {
    count = std::size(kOutputs);
    return kOutputs;
}

// The old output is destroyed only once the new one is made. The new one stays chosen even when
// this returns false.
bool ChosenDevice::choose(const OutputKind &kind) {
    kind_ = &kind;
    chosen_ = kind.make();
    return chosen_->available();
}

bool ChosenDevice::available() {
    if (!chosen_) {
        const char *asked = std::getenv("RUXINTRO_AUDIO");
        // A variable set but empty counts as not set.
        const OutputKind *only = asked && *asked ? named(asked) : nullptr;
        if (asked && *asked && !only)
            log::note("audio", "RUXINTRO_AUDIO=" + std::string(asked) +
                                   " names no output (pipewire, pulse or sdl); trying each");
        if (only) {
            choose(*only);
        } else if (std::getenv("SDL_AUDIODRIVER")) {
            choose(sdlKind());
        } else {
            std::string why;
            bool found = false;
            for (const OutputKind &k : kOutputs) {
                // SDL's row is left to the fallback below, which first logs why each server was
                // passed over, as in "PipeWire: no answer; PulseAudio: no answer".
                if (&k == &sdlKind()) break;
                if ((found = choose(k))) break;
                const std::string f = chosen_->failure();
                why += (why.empty() ? "" : "; ") + std::string(k.what) + ": " +
                       (f.empty() ? "no answer" : f);
            }
            if (!found) {
                log::note("audio",
                          "no sound server (" + why + "); playing through SDL's audio output");
                choose(sdlKind());
            }
        }
    }
    // Asked on every call, while the choice above is made once: a later call never moves to
    // another row.
    const bool found = chosen_->available();
    // Shared by all instances and never cleared, even if a later call finds an output.
    if (!found) noneFound_ = true;
    return found;
}

bool ChosenDevice::open(const AudioFormat &format) {
    if (!chosen_ && !available()) return false;
    if (chosen_->open(format)) return true;
    // Nothing comes after SDL's output, so its refusal is final.
    if (kind_ == &sdlKind()) return false;
    // Copied before choose() destroys the device that holds the reason.
    const std::string f = chosen_->failure();
    log::note("audio", "the sound server refused the stream (" + f +
                           "); playing through SDL's audio output");
    // SDL's output stays chosen from here on, so the next open() goes straight to it.
    return choose(sdlKind()) && chosen_->open(format);
}

void ChosenDevice::close() {
    if (chosen_) chosen_->close();
}

std::size_t ChosenDevice::write(const void *data, std::size_t frames) {
    // Before a choice no frames are taken, and the queries below answer zero or false.
    return chosen_ ? chosen_->write(data, frames) : 0;
}

std::int64_t ChosenDevice::heard() const {
    return chosen_ ? chosen_->heard() : 0;
}

std::int64_t ChosenDevice::queued() const {
    return chosen_ ? chosen_->queued() : 0;
}

std::int64_t ChosenDevice::room() const {
    return chosen_ ? chosen_->room() : 0;
}

bool ChosenDevice::playing() const {
    return chosen_ && chosen_->playing();
}

std::int64_t ChosenDevice::startLead() const {
    return chosen_ ? chosen_->startLead() : 0;
}

} // namespace host::sdl
