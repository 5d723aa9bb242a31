// The Timer Service over the host's timers: each routine becomes a timer of the host's
// clock, so on the virtual clock its calls fall at exact moments, and in the window on the
// clock's own thread.
#include <sound/kit.h>
#include <sound/timer.h>

namespace {
constexpr double kTimerRate = 1193182.0; // counts a second of the PC's timer chip
}

int tsInit(void) {
    sound::logCall("tsInit");
    sound::current().timer.started = true;
    return 0;
}

void tsClose(void) {
    sound::Kit &k = sound::current();
    if (!k.timer.started) return;
    sound::logCall("tsClose");
    for (int id : k.timer.timers) host::current().clock().removeTimer(id);
    k.timer = {};
}

int tsAddRoutine(void (*routine)(void), std::int32_t period) {
    sound::logCall("tsAddRoutine period=%d", static_cast<int>(period));
    sound::Kit &k = sound::current();
    if (!k.timer.started || !routine || period < 1) return -1;
    k.timer.timers.push_back(host::current().clock().addTimer(period / kTimerRate, routine));
    return 0;
}
