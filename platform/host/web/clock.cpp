// The web host's clock. A wait hands the thread back to the browser (Asyncify unwinds the
// program's stack and rewinds it when the page's timer fires), so the page keeps drawing,
// taking keys and playing sound while the show waits for its next retrace.
#include <host/web/clock.h>

#include <emscripten.h>

#include <algorithm>
#include <limits>

namespace host::web {
namespace {

// Returns to the browser for about `ms` milliseconds.
EM_ASYNC_JS(void, yieldFor, (double ms), { await Module.ruxPage.sleep(ms); });

} // namespace

Clock::Clock() : originMs_(emscripten_get_now()) {}

double Clock::now() const {
    return (emscripten_get_now() - originMs_) / 1000.0;
}

double Clock::runDueTicks() {
    for (;;) {
        auto next =
            std::min_element(timers_.begin(), timers_.end(),
                             [](const Timer &a, const Timer &b) { return a.due() < b.due(); });
        if (next == timers_.end()) return std::numeric_limits<double>::infinity();
        const double due = next->due();
        if (due > now()) return due;
        ++next->done;
        next->tick();
    }
}

void Clock::sleepUntil(double t) {
    for (;;) {
        const double next = std::min(t, runDueTicks());
        const double left = next - now();
        if (left > 0) {
            yieldFor(left * 1000.0);
        } else if (now() >= t) {
            return;
        }
    }
}

int Clock::addTimer(double period, std::function<void()> tick) {
    if (!(period > 0)) return 0;
    timers_.push_back({nextId_, now(), period, 0, std::move(tick)});
    return nextId_++;
}

void Clock::removeTimer(int id) {
    std::erase_if(timers_, [id](const Timer &t) { return t.id == id; });
}

} // namespace host::web
