// The sound kit's own state, shared by its parts: one record for each part (the timer, the
// detection, the mixer, the channels, the tools' controls) with its values at program start,
// so that resetting the kit is assigning fresh ones; what threads share (the lock, the
// volumes, whether the player runs) stays outside them. The song engine keeps its own
// (engine.h). Not for the program: it sees the kit only through its operations.
#pragma once

#include <sound/cdi.h>
#include <sound/detect.h>
#include <sound/mcp.h>

#include <host/host.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

namespace sound {

// The Timer Service.
struct TimerState {
    bool started = false;
    std::vector<int> timers; // the host's timers of the routines added
};

// What the detection found that no device interface takes over.
struct Detection {
    std::optional<SOUNDCARD> ownCard; // a card the kit feeds by itself (the Gravis Ultrasound)
};

// The mixer.
struct Mixer {
    const SOUNDDEVICE *device = nullptr; // the card's interface, once it has started
    SOUNDDEVICE deviceOps{};
    SOUNDCARD card{}; // the card the mixer was bound to
    bool started = false, voiceStarted = false;
    host::AudioFormat format;
    double frameCarry = 0;      // the fraction of a frame that the next routine call owes
    std::int64_t framesOut = 0; // frames written to the host's output since the start
    bool songStarts = false;    // the next step is the first of a song: its time zero
    std::vector<std::int16_t> mix;
    std::vector<std::uint8_t> out;
};

// The channel interface.
struct Channels {
    bool started = false;
    std::array<CDIDEVICE *, 32> device{}; // which device serves each channel
    int count = 0;                        // channels the mixer's device was set up for
};

// What tools and tests make the kit meet (control.h).
struct Controls {
    bool simulating = false; // the detection finds simulatedType, not the machine's own
    std::optional<int> simulatedType;
    bool failMixer = false, failPlayer = false;
    std::FILE *log = nullptr;
};

struct Kit {
    std::mutex mutex; // the mixer and the engine: taken by the routine and by the calls on them
    std::atomic<int> masterVolume{64};
    std::atomic<int> deviceVolume{64};
    std::atomic<bool> playerStarted{false};

    TimerState timer;
    Detection detection;
    Mixer mixer;
    Channels channels;
    Controls controls;
};

Kit &kit();
// Writes one line to the call log, if there is one: printf-style.
void logCall(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The card starts playing: the mixer's output runs from now on. With the kit's mutex held.
void startOutput();
// The mixer's part of the player's routine: one step of `frames` frames of the song from the
// engine, out to the host in the card's format. With the kit's mutex held.
void mixStep(std::size_t frames);
// The frame of the output heard now; every frame written while the output does not play.
std::int64_t heardFrame();
// The master volume times the channel device's volume, out of 4096.
int gain();
// Hands the gain to the engine, for the sound it renders next.
void gainChanged();

} // namespace sound
