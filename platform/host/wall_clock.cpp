// The real clock and its timer thread.
#include <host/wall_clock.h>

#include <cerrno>
#include <limits>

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
    std::lock_guard lock(mutex_);
    const int id = timers_.add(now(), period, std::move(tick));
    if (id != 0 && !thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
    return id;
}

void WallClock::removeTimer(int id) {
    // Taking the lock waits for a tick that is running to end.
    std::lock_guard lock(mutex_);
    timers_.remove(id);
    changed_.notify_all();
}

void WallClock::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const double due = timers_.nextDue();
        if (due == std::numeric_limits<double>::infinity()) {
            changed_.wait(lock);
        } else if (now() < due) {
            changed_.wait_until(lock, at(due)); // the timers may change meanwhile
        } else {
            timers_.runUntil(now()); // catching up on ticks that fell due while held up
        }
    }
}

} // namespace host
