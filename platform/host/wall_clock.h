// A real clock: seconds of the steady clock since it was made. Sleeps wait until absolute
// deadlines, so a loop of waits keeps its pace whatever each step costs; timers tick on a
// thread of the clock's own, catching up on ticks that fall due while it was held up.
#pragma once

#include <host/host.h>
#include <host/timer_queue.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace host {

// The clock of a real machine, started when it is made.
class WallClock final : public Clock {
  public:
    // A clock at 0 now.
    WallClock();
    // Stops the timers' thread; no tick runs after this returns.
    ~WallClock() override;
    double now() const override;
    void sleepUntil(double t) override;
    int addTimer(double period, std::function<void()> tick) override;
    void removeTimer(int id) override;

  private:
    using Steady = std::chrono::steady_clock;
    Steady::time_point at(double t) const;
    void run();

    const Steady::time_point start_;
    std::mutex mutex_; // guards timers_ and stop_; held while a tick runs
    std::condition_variable changed_;
    TimerQueue timers_;
    bool stop_ = false;
    std::thread thread_; // started on the first addTimer
};

} // namespace host
