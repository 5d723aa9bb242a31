// The sound kit's own state, shared by its parts (timer, detection, mixer, channels,
// player). Not for the program: it sees the kit only through its operations.
#pragma once

#include <sound/cdi.h>
#include <sound/detect.h>
#include <sound/mcp.h>
#include <sound/player.h>

#include <host/host.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sound {

// Where the music was at the end of each stretch of sound written: read by the program's
// thread while the sound thread writes, through atomics alone. Each entry packs the frame
// count (low 48 bits), the pattern (8 bits) and the row (8 bits).
class PositionLog {
  public:
    // Forgets every entry; the position is `p` from frame 0 on.
    void reset(Position p);
    // The music was at `p` once `endFrame` frames had been written.
    void add(std::int64_t endFrame, Position p);
    // The position at the last entry written no later than frame `heard`.
    Position at(std::int64_t heard) const;

  private:
    static constexpr std::size_t kSize = 256; // about 2.5 s of routine calls
    static std::uint64_t pack(std::int64_t frame, Position p);
    std::array<std::atomic<std::uint64_t>, kSize> entries_{};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint32_t> first_{0}; // pattern and row before the first entry
};

struct Kit {
    std::mutex mutex; // the mixer and the player: taken by the routine and by the calls on them

    // Timer Service.
    bool timerStarted = false;
    std::vector<int> timers; // the host's timers of the routines added

    // What the detection finds; unset: the machine itself.
    bool simulating = false;
    std::optional<int> simulatedType;
    bool failMixer = false, failPlayer = false;
    std::FILE *log = nullptr;

    // Mixer.
    const SOUNDDEVICE *device = nullptr; // the card's interface, once it has started
    SOUNDDEVICE deviceOps{};
    bool ownOutput = false; // a card the kit feeds by itself (the Gravis Ultrasound)
    SOUNDCARD card{};       // the card the mixer was bound to
    bool mixerStarted = false, voiceStarted = false;
    host::AudioFormat format;
    std::atomic<int> masterVolume{64};
    double frameCarry = 0;      // the fraction of a frame that the next routine call owes
    std::int64_t framesOut = 0; // frames written to the host's output since the start
    std::vector<std::int16_t> mix;
    std::vector<std::uint8_t> out;

    // Channel interface.
    bool channelsStarted = false;
    std::array<CDIDEVICE *, 32> channelDevice{};
    int channelCount = 0;
    std::atomic<int> deviceVolume{64};

    // Player.
    std::atomic<bool> playerStarted{false};
    std::unique_ptr<Player> player;
    PositionLog positions;
    // The module plays in the host's output itself (host::ModuleOutput): the output mixes
    // its steps and knows the position heard, and the routine has nothing to mix.
    bool outputPlays = false;
};

Kit &kit();
// Writes one line to the call log, if there is one: printf-style.
void logCall(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The card starts playing: the mixer's output runs from now on. With the kit's mutex held.
void startOutput();
// The mixer's part of the player's routine: `frames` frames of the song (of silence unless
// `song`, or when no module plays) at the master volume, out to the host in the card's
// format. With the kit's mutex held.
void mixOut(std::size_t frames, bool song = true);
// The master volume times the channel device's volume, out of 4096.
int gain();
// Hands the gain to an output that plays the module itself, for the sound it mixes next.
void gainChanged();

} // namespace sound
