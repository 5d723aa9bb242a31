// The module player: its routine renders one timer period of the song a call (carrying the
// fraction of a frame), and notes where the song was at the end of it. The position the
// program asks for is that of the sound heard now: the host's played position less its
// latency, looked up in those notes. A host's output with a module player of its own is
// handed the player's copy instead, and mixes and notes the steps itself.
#include <sound/amp.h>
#include <sound/kit.h>
#include <sound/players_copy.h>

#include <cmath>
#include <limits>

namespace {

// One call of the routine: 11931 counts of the 1,193,182 Hz timer.
constexpr double kRoutinePeriod = 11931.0 / 1193182.0;

// The frame of the output heard now; everything written when no output is open.
std::int64_t heardFrame() {
    const sound::Kit &k = sound::kit();
    if (!k.voiceStarted) return std::numeric_limits<std::int64_t>::max();
    const host::Audio &a = host::current().audio();
    return a.played() - a.latency();
}

host::ModuleOutput *outputPlayer() {
    return host::current().audio().moduleOutput();
}

sound::Position heard() {
    const sound::Kit &k = sound::kit();
    if (k.outputPlays) {
        if (const host::ModuleOutput *out = outputPlayer()) {
            const host::SongPlace p = out->heard();
            return {p.pattern, p.row};
        }
    }
    return k.positions.at(heardFrame());
}

// Stops a song that the output plays itself. With the kit's mutex held.
void stopOutputSong() {
    sound::Kit &k = sound::kit();
    if (k.outputPlays)
        if (host::ModuleOutput *out = outputPlayer()) out->stop();
    k.outputPlays = false;
}

} // namespace

int ampInit(std::int32_t options) {
    sound::Kit &k = sound::kit();
    const int result = k.channelsStarted && !k.failPlayer ? 0 : -1;
    sound::logCall("ampInit options=%d result=%d", static_cast<int>(options), result);
    if (result == 0) {
        std::lock_guard lock(k.mutex);
        stopOutputSong();
        k.player.reset();
        k.positions.reset({});
        k.playerStarted = true;
    }
    return result;
}

void ampClose(void) {
    sound::logCall("ampClose");
    sound::Kit &k = sound::kit();
    std::lock_guard lock(k.mutex);
    k.playerStarted = false;
    stopOutputSong();
    k.player.reset();
}

void ampInterrupt(void) {
    sound::Kit &k = sound::kit();
    std::lock_guard lock(k.mutex);
    if (!k.playerStarted || !k.voiceStarted || k.outputPlays) return;
    const double exact = k.frameCarry + kRoutinePeriod * k.format.rate;
    const double frames = std::floor(exact);
    k.frameCarry = exact - frames;
    sound::mixOut(static_cast<std::size_t>(frames));
    k.positions.add(k.framesOut, k.player ? k.player->position() : sound::Position{});
}

int ampPlayModule(MODULE *module, std::int32_t options) {
    sound::logCall("ampPlayModule options=%d", static_cast<int>(options));
    sound::Kit &k = sound::kit();
    if (!k.playerStarted || !module) return -1;
    const bool loop = (options & 1) != 0;
    if (host::ModuleOutput *out = outputPlayer()) {
        // The output's own player reports a module it cannot play by staying at pattern 0,
        // row 0, as the show does without music.
        std::vector<std::uint8_t> copy = sound::playersCopy(*module);
        std::lock_guard lock(k.mutex);
        stopOutputSong();
        k.player.reset();
        k.positions.reset({});
        k.outputPlays = true;
        out->setGain(sound::gain());
        out->play(std::move(copy), loop, kRoutinePeriod);
        return 0;
    }
    auto player = sound::makePlayer(*module, loop);
    std::lock_guard lock(k.mutex);
    stopOutputSong();
    k.player = std::move(player);
    k.positions.reset({});
    return k.player ? 0 : -1;
}

short ampGetPattern(void) {
    if (!sound::kit().playerStarted) return -1;
    return static_cast<short>(heard().pattern);
}

short ampGetRow(void) {
    if (!sound::kit().playerStarted) return -1;
    return static_cast<short>(heard().row);
}
