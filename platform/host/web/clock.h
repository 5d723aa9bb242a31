// The web host's clock: milliseconds of performance.now() since the host started, less the
// time the page held the show (waiting for its sound to start). Waiting yields to the
// browser; the timers tick on the page's own thread, inside the waits, each in its turn.
#pragma once

#include <host/host.h>
#include <host/timer_queue.h>

#include <functional>

namespace host::web {

class Clock final : public host::Clock {
  public:
    Clock();
    double now() const override;
    void sleepUntil(double t) override;
    int addTimer(double period, std::function<void()> tick) override;
    void removeTimer(int id) override;
    // Time that passed outside the show: the clock stands still over it.
    void hold(double seconds) { originMs_ += seconds * 1000.0; }

  private:
    double originMs_;
    TimerQueue timers_;
};

} // namespace host::web
