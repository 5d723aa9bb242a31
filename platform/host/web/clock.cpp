// The web host's clock. A wait hands the thread back to the browser (Asyncify unwinds the
// program's stack and rewinds it when the page's timer fires), so the page keeps drawing,
// taking keys and playing sound while the show waits for its next retrace.
#include <host/web/clock.h>

#include <host/web/page.h>

#include <emscripten.h>

#include <algorithm>

namespace host::web {
Clock::Clock() : originMs_(emscripten_get_now()) {}

double Clock::now() const {
    return (emscripten_get_now() - originMs_) / 1000.0;
}

void Clock::sleepUntil(double t) {
    for (;;) {
        timers_.runUntil(now());
        const double next = std::min(t, timers_.nextDue());
        const double left = next - now();
        if (left > 0) {
            page::sleep(left * 1000.0);
        } else if (now() >= t) {
            return;
        }
    }
}

int Clock::addTimer(double period, std::function<void()> tick) {
    return timers_.add(now(), period, std::move(tick));
}

void Clock::removeTimer(int id) {
    timers_.remove(id);
}

} // namespace host::web
