// The sound kit's shared state, its call log and the controls of tools.
#include <sound/control.h>
#include <sound/engine.h>
#include <sound/kit.h>

#include <cstdarg>

namespace sound {
namespace {

// Never destroyed: the kit's own exit routines and those of a program's tools use it at exit,
// after the statics made since they were registered are gone.
std::unique_ptr<Kit> &installed() {
    static auto *k = new std::unique_ptr<Kit>(std::make_unique<Kit>());
    return *k;
}

} // namespace

Kit::Kit() : Kit(makeEngine()) {}

Kit::Kit(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {
    engine_->setGain(masterVolume.load() * deviceVolume.load());
}

void install(std::unique_ptr<Kit> kit) {
    installed() = kit ? std::move(kit) : std::make_unique<Kit>();
}

Kit &current() {
    return *installed();
}

void logCall(const char *format, ...) {
    std::FILE *log = current().controls.log;
    if (!log) return;
    std::va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
    std::fputc('\n', log);
}

void simulateCard(std::optional<int> type) {
    current().controls.simulating = true;
    current().controls.simulatedType = type;
}

void failMixerStart(bool fail) {
    current().controls.failMixer = fail;
}

void failPlayerStart(bool fail) {
    current().controls.failPlayer = fail;
}

void setCallLog(std::FILE *log) {
    current().controls.log = log;
}

void reset() {
    install(nullptr);
}

} // namespace sound
