// The timers of a clock.
#include <host/timer_queue.h>

#include <algorithm>
#include <limits>

namespace host {

int TimerQueue::add(double now, double period, std::function<void()> tick) {
    // Put as a negation so that a NaN period, which fails every comparison, is turned away too.
    if (!(period > 0)) return 0;
    timers_.push_back({nextId_, now, period, 0, std::move(tick)});
    return nextId_++;
}

void TimerQueue::remove(int id) {
    std::erase_if(timers_, [id](const Timer &t) { return t.id == id; });
}

double TimerQueue::nextDue() const {
    double next = std::numeric_limits<double>::infinity();
    for (const Timer &t : timers_) next = std::min(next, t.due());
    return next;
}

void TimerQueue::runUntil(double until, const std::function<void(double)> &reached) {
    for (;;) {
        // min_element gives the first of equals and timers_ keeps the order of adding, which
        // settles ties.
        auto next =
            std::min_element(timers_.begin(), timers_.end(),
                             [](const Timer &a, const Timer &b) { return a.due() < b.due(); });
        if (next == timers_.end() || next->due() > until) return;
        if (reached) reached(next->due());
        // Counted before the tick runs, so due() has moved on: with start 0 and period 0.5, from
        // 0.5 to 1.0.
        ++next->done;
        next->tick();
    }
}

} // namespace host
