// The real clock and its timer thread.
#include <host/wall_clock.h>

#include <algorithm>
#include <cerrno>

#include <time.h>

namespace host {

WallClock::WallClock() : start_(Steady::now()) {}

WallClock::~WallClock() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

double WallClock::now() const {
    return std::chrono::duration<double>(Steady::now() - start_).count();
}

WallClock::Steady::time_point WallClock::at(double t) const {
    return start_ + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(t));
}

// The deadline goes to the kernel as a moment of the monotonic clock, the steady clock's own,
// so a thread preempted just before it sleeps still wakes at `t`; a sleep of the time left,
// as sleep_until makes it, would end that much later.
void WallClock::sleepUntil(double t) {
#if defined(__linux__)
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at(t).time_since_epoch());
    timespec when{};
    when.tv_sec = static_cast<time_t>(ns.count() / 1000000000);
    when.tv_nsec = static_cast<long>(ns.count() % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_until(at(t));
#endif
}

int WallClock::addTimer(double period, std::function<void()> tick) {
    if (!(period > 0)) return 0;
    std::lock_guard lock(mutex_);
    timers_.push_back({nextId_, now(), period, 0, std::move(tick)});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
    return nextId_++;
}

void WallClock::removeTimer(int id) {
    // Taking the lock waits for a tick that is running to end.
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [id](const Timer &t) { return t.id == id; });
    changed_.notify_all();
}

void WallClock::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        auto next =
            std::min_element(timers_.begin(), timers_.end(),
                             [](const Timer &a, const Timer &b) { return a.due() < b.due(); });
        if (next == timers_.end()) {
            changed_.wait(lock);
            continue;
        }
        const double due = next->due();
        if (now() < due) {
            changed_.wait_until(lock, at(due));
            continue; // the timers may have changed while waiting
        }
        ++next->done;
        next->tick();
    }
}

} // namespace host
