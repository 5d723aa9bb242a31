// The sound kit's shared state, its call log and the controls of tools.
#include <sound/control.h>
#include <sound/engine.h>
#include <sound/kit.h>

#include <cstdarg>

namespace sound {

// Builds the one Kit on first use, lets tools set its controls, and puts the whole kit back to its
// starting values.
Kit &kit() {
    static Kit k;
    return k;
}

void logCall(const char *format, ...) {
    std::FILE *log = kit().controls.log;
    if (!log) return;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
    std::fputc('\n', log);
}

void simulateCard(std::optional<int> type) {
    kit().controls.simulating = true;
    kit().controls.simulatedType = type;
}

void failMixerStart(bool fail) {
    kit().controls.failMixer = fail;
}

void failPlayerStart(bool fail) {
    kit().controls.failPlayer = fail;
}

void setCallLog(std::FILE *log) {
    kit().controls.log = log;
}

void reset() {
    Kit &k = kit();
    std::lock_guard lock(k.mutex);
    k.timer = {};
    k.detection = {};
    k.mixer = {};
    k.channels = {};
    k.controls = {};
    k.masterVolume = 64;
    k.deviceVolume = 64;
    k.playerStarted = false;
    // Still under the lock, so no step renders from the song while it is dropped. The gain comes
    // last because it is computed from the volumes set above: 64 * 64 = 4096, full scale.
    engine().stop();
    engine().setGain(gain());
}

} // namespace sound
