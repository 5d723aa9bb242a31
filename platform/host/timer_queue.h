// The timers of a clock, kept apart from how the clock waits: each ticks every `period`
// seconds from the moment it was added, tick j at start + j x period exactly, and the ticks
// that fall due run one at a time in time order (ties in the order the timers were added).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace host {

// The timers of one clock, due in time order.
class TimerQueue {
  public:
    // Adds a timer that ticks every `period` seconds from time `now` on; returns its number,
    // or 0 (and adds nothing) for a period that is not above 0.
    int add(double now, double period, std::function<void()> tick);
    // Removes timer `id`; no tick of it runs after this.
    void remove(int id);
    // When the next tick falls due; infinity when there is no timer.
    double nextDue() const;
    // Runs every tick that falls due at or before `until`, in time order; `reached`, when
    // given, is told each tick's moment just before the tick runs. A tick must not add or
    // remove timers.
    void runUntil(double until, const std::function<void(double)> &reached = {});

  private:
    struct Timer {
        int id;
        double start, period;
        std::int64_t done; // ticks made
        std::function<void()> tick;
        double due() const { return start + static_cast<double>(done + 1) * period; }
    };
    std::vector<Timer> timers_;
    int nextId_ = 1;
};

} // namespace host
