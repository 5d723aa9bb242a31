// The song engine behind the module player: it plays the player's copy of a module
// (players_copy.h) a step of the player's routine at a time and knows where the song is.
// Each build has one: libopenmpt in this process (engine_openmpt.cpp), or the browser's audio
// worklet (engine_worklet.cpp), whose module steps the engine of engine_openmpt.cpp. Owned by its
// user (the kit, or a tool); not for the program, which sees only amp.h.
#pragma once

#include <host/host.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sound {

// A place in the song: the pattern in play order, and the row.
struct Position {
    int pattern = 0; // from 0, in play order
    int row = 0;     // 0-63
};

class Engine {
  public:
    virtual ~Engine() = default;
    // Plays `module`, the player's copy, from pattern 0, row 0, going on at pattern 0 after
    // the last when `loop`; each step of the routine is `stepSeconds` of song. False when
    // the module cannot be played (an engine that learns so only later stays at the start).
    virtual bool play(std::vector<std::uint8_t> module, bool loop, double stepSeconds) = 0;
    // Stops the song: silence from the next step on, and the song back at its start.
    virtual void stop() = 0;
    // Scales the steps rendered from now on by gain / 4096.
    virtual void setGain(int gain) = 0;
    // Whether the engine's sound goes out through the mixer; false for one whose sound goes
    // out by itself, which renders only silence and leaves the routine nothing to write.
    virtual bool mixesHere() const = 0;
    // One step of the routine: the next `frames` frames of song into `out` in `format`'s
    // rate and channels, signed 16-bit, at the gain, silence where no song plays. Returns
    // the frames of song among them (fewer once a song that does not loop has ended).
    virtual std::size_t render(const host::AudioFormat &format, std::int16_t *out,
                               std::size_t frames) = 0;
    // Where the song is: where the last step rendered left it, for an engine that renders
    // here; where the step being heard left it, for one whose sound goes out by itself.
    // Pattern 0, row 0 before the first step. May be called from any thread.
    virtual Position position() const = 0;
};

// A new engine of this build's kind.
std::unique_ptr<Engine> makeEngine();

// The seconds of song that `module`, the player's copy, plays from its start before its
// position first reaches `pattern`, row 0, timed as the engine renders it (its speeds, tempi
// and turns); nothing when the engine cannot play the module. Only where the engine renders
// here (engine_openmpt.cpp), for the tools.
std::optional<double> secondsTo(const std::vector<std::uint8_t> &module, int pattern);

} // namespace sound
