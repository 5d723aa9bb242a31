// The Gravis Ultrasound's output start. Its music comes from the same mixer as the other
// cards' and goes out through the host's sound output at the card's rate.
#include <sound/gus.h>
#include <sound/kit.h>

int gusStartVoice(void) {
    sound::logCall("gusStartVoice");
    sound::Kit &k = sound::current();
    std::lock_guard lock(k.mutex);
    if (!k.mixer.output) return -1;
    sound::startOutput();
    return 0;
}
