// The sound kit's own state, shared by its parts: one record for each part (the timer, the
// detection, the mixer and its output, the channels, the tools' controls) with its values at
// program start, and the song engine, all in one object that a program installs or gets on
// first use; what threads share (the lock, the volumes, whether the player runs) stays
// outside the records. Not for the program: it sees the kit only through its operations.
#pragma once

#include <sound/cdi.h>
#include <sound/detect.h>
#include <sound/engine.h>
#include <sound/mcp.h>
#include <sound/steps.h>

#include <host/host.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sound {

// The Timer Service (timer.h): whether it is started, and the host's timers of its routines.
struct TimerState {
    bool started = false;
    std::vector<int> timers; // the host's timers of the routines added
};

// What the detection found that no device interface takes over.
struct Detection {
    std::optional<SOUNDCARD> ownCard; // a card the kit feeds by itself (the Gravis Ultrasound)
};

// The mixer's output while it is started: made fresh by each start of the mixer.
struct Output {
    host::AudioFormat format;
    bool voiceStarted = false;
    StepFrames steps;           // the lengths of the routine's steps
    std::int64_t framesOut = 0; // frames mixed since the start, the lead included
    std::int64_t dropped = 0;   // of them, frames the host's output had no room for
    bool songStarts = false;    // the next step is the first of a song
    std::vector<std::int16_t> mix;
    std::vector<std::uint8_t> out;
};

// The mixer (mcp.h): the device interface and the card it is bound to, and its output.
struct Mixer {
    const SOUNDDEVICE *device = nullptr; // the card's interface, once it has started
    SOUNDDEVICE deviceOps{};
    SOUNDCARD card{};             // the card the mixer was bound to
    std::optional<Output> output; // while the mixer is started
};

// The channel interface (cdi.h): the device serving each channel, and the channels set up.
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

class Kit {
  public:
    // A kit with this build's song engine.
    Kit();
    // A kit whose songs `engine` loads and plays, in place of this build's.
    explicit Kit(std::unique_ptr<Engine> engine);
    // The engine that loads and plays the songs; the kit owns it.
    Engine &engine() { return *engine_; }

    std::mutex mutex; // the mixer and the engine: taken by the routine and by the calls on them
    std::atomic<int> masterVolume{64};
    std::atomic<int> deviceVolume{64};
    std::atomic<bool> playerStarted{false};

    TimerState timer;
    Detection detection;
    Mixer mixer;
    Channels channels;
    Controls controls;

  private:
    std::unique_ptr<Engine> engine_;
};

// Installs `kit` as the program's sound kit, replacing (and destroying) the one before it;
// null installs a fresh one. The host's timers of a started kit must be gone already.
void install(std::unique_ptr<Kit> kit);
// The installed kit; a fresh one, made on whichever thread asks first, until one is installed.
Kit &current();
// Writes one line to the call log, if there is one: printf-style.
void logCall(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The card starts playing: the mixer's output runs from now on. With the kit's mutex held.
void startOutput();
// The mixer's part of the player's routine: one step of `frames` frames of the song from the
// engine, out to the host in the card's format. With the kit's mutex held.
void mixStep(std::size_t frames);
// Waits on the host's clock until the output has played what it holds (or has stopped
// playing it). Without the kit's mutex.
void playOut();
// The master volume times the channel device's volume, out of 4096.
int gain();
// Hands the gain to the engine, for the sound it renders next.
void gainChanged();

} // namespace sound
