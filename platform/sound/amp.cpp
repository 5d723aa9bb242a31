// The module player: its routine renders one timer period of the song a call (carrying the
// fraction of a frame), and notes where the song was at the end of it. The position the
// program asks for is that of the sound heard now: the host's played position less its
// latency, looked up in those notes.
#include <sound/amp.h>
#include <sound/kit.h>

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

sound::Position heard() {
    return sound::kit().positions.at(heardFrame());
}

} // namespace

int ampInit(std::int32_t options) {
    sound::Kit &k = sound::kit();
    const int result = k.channelsStarted && !k.failPlayer ? 0 : -1;
    sound::logCall("ampInit options=%d result=%d", static_cast<int>(options), result);
    if (result == 0) {
        std::lock_guard lock(k.mutex);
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
    k.player.reset();
}

void ampInterrupt(void) {
    sound::Kit &k = sound::kit();
    std::lock_guard lock(k.mutex);
    if (!k.playerStarted || !k.voiceStarted) return;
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
    auto player = sound::makePlayer(*module, (options & 1) != 0);
    std::lock_guard lock(k.mutex);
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
