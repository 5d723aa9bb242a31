// The module player: its routine has the engine render one timer period of the song a call
// (carrying the fraction of a frame) and the mixer write it out. The position the program
// asks for is that of the sound heard now, which the engine knows.
#include <sound/amp.h>
#include <sound/engine.h>
#include <sound/kit.h>
#include <sound/players_copy.h>

#include <cmath>
#include <exception>

namespace {

// One call of the routine: 11931 counts of the 1,193,182 Hz timer.
constexpr double kRoutinePeriod = 11931.0 / 1193182.0;

} // namespace

int ampInit(std::int32_t options) {
    sound::Kit &k = sound::kit();
    const int result = k.channels.started && !k.controls.failPlayer ? 0 : -1;
    sound::logCall("ampInit options=%d result=%d", static_cast<int>(options), result);
    if (result == 0) {
        std::lock_guard lock(k.mutex);
        sound::engine().stop();
        k.playerStarted = true;
    }
    return result;
}

void ampClose(void) {
    sound::logCall("ampClose");
    sound::Kit &k = sound::kit();
    std::lock_guard lock(k.mutex);
    k.playerStarted = false;
    sound::engine().stop();
    k.mixer.songStarts = false;
    if (k.mixer.started) host::current().audio().setTimeZero(-1);
}

void ampInterrupt(void) {
    sound::Kit &k = sound::kit();
    std::lock_guard lock(k.mutex);
    if (!k.playerStarted || !k.mixer.voiceStarted) return;
    // A song's steps have the same lengths wherever it starts (the carry of the steps
    // before it dropped), so that it renders the same positions at the same frames of its
    // own as on the headless clock, where it starts with the routine.
    if (k.mixer.songStarts) k.mixer.frameCarry = 0;
    const double exact = k.mixer.frameCarry + kRoutinePeriod * k.mixer.format.rate;
    const double frames = std::floor(exact);
    k.mixer.frameCarry = exact - frames;
    sound::mixStep(static_cast<std::size_t>(frames));
}

int ampPlayModule(MODULE *module, std::int32_t options) {
    sound::logCall("ampPlayModule options=%d", static_cast<int>(options));
    sound::Kit &k = sound::kit();
    if (!k.playerStarted || !module) return -1;
    std::vector<std::uint8_t> copy;
    try {
        copy = sound::playersCopy(*module);
    } catch (const std::exception &) {
        return -1; // a module our writer cannot encode
    }
    std::lock_guard lock(k.mutex);
    sound::engine().setGain(sound::gain());
    const bool playing = sound::engine().play(std::move(copy), (options & 1) != 0, kRoutinePeriod);
    // The song's first step starts the sound's time zero, to which a window keeps its pictures.
    k.mixer.songStarts = playing;
    return playing ? 0 : -1;
}

short ampGetPattern(void) {
    if (!sound::kit().playerStarted) return -1;
    return static_cast<short>(sound::engine().heard().pattern);
}

short ampGetRow(void) {
    if (!sound::kit().playerStarted) return -1;
    return static_cast<short>(sound::engine().heard().row);
}
