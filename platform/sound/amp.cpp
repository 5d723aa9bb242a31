// The module player: its routine has the engine render one timer period of the song a call
// (carrying the fraction of a frame) and the mixer write it out. The position the program
// asks for is where the song stands, which the engine knows.
#include <sound/amp.h>
#include <sound/engine.h>
#include <sound/kit.h>
#include <sound/players_copy.h>
#include <sound/steps.h>

#include <exception>

int ampInit(std::int32_t options) {
    sound::Kit &k = sound::current();
    const int result = k.channels.started && !k.controls.failPlayer ? 0 : -1;
    sound::logCall("ampInit options=%d result=%d", static_cast<int>(options), result);
    if (result == 0) {
        std::lock_guard lock(k.mutex);
        k.engine().stop();
        k.playerStarted = true;
    }
    return result;
}

void ampClose(void) {
    sound::Kit &k = sound::current();
    if (!k.playerStarted) return;
    sound::logCall("ampClose");
    std::lock_guard lock(k.mutex);
    k.playerStarted = false;
    k.engine().stop();
    if (k.mixer.output) k.mixer.output->songStarts = false;
}

void ampInterrupt(void) {
    sound::Kit &k = sound::current();
    std::lock_guard lock(k.mutex);
    if (!k.playerStarted || !k.mixer.output || !k.mixer.output->voiceStarted) return;
    sound::Output &o = *k.mixer.output;
    // A song's steps have the same lengths wherever it starts (the carry of the steps
    // before it dropped), so that it renders the same positions at the same frames of its
    // own as on the headless clock, where it starts with the routine.
    if (o.songStarts) o.steps.restart();
    o.songStarts = false;
    sound::mixStep(o.steps.next(o.format.rate));
}

int ampPlayModule(MODULE *module, std::int32_t options) {
    sound::logCall("ampPlayModule options=%d", static_cast<int>(options));
    sound::Kit &k = sound::current();
    if (!k.playerStarted || !module) return -1;
    std::vector<std::uint8_t> copy;
    try {
        copy = sound::playersCopy(*module);
    } catch (const std::exception &) {
        return -1; // a module our writer cannot encode
    }
    std::lock_guard lock(k.mutex);
    k.engine().setGain(sound::gain());
    const bool playing =
        k.engine().play(std::move(copy), (options & 1) != 0, sound::kRoutinePeriod);
    if (k.mixer.output) k.mixer.output->songStarts = playing;
    return playing ? 0 : -1;
}

short ampGetPattern(void) {
    sound::Kit &k = sound::current();
    if (!k.playerStarted) return -1;
    return static_cast<short>(k.engine().position().pattern);
}

short ampGetRow(void) {
    sound::Kit &k = sound::current();
    if (!k.playerStarted) return -1;
    return static_cast<short>(k.engine().position().row);
}
