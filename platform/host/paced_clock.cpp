// The clock paced by the sound device.
#include <host/paced_clock.h>

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// How often a device that stands still is looked at again.
constexpr double kPoll = 0.002;
// How late the time may fall behind the wall clock it follows and still catch up; later, it
// goes on from where it is, so that a program held up does not rush its ticks and retraces.
constexpr double kCatchUp = 0.05;

} // namespace

PacedClock::PacedClock(SoundDevice &device, Clock &wall) : device_(device), wall_(wall) {
    followFrom(0, wall_.now());
}

void PacedClock::sleepUntil(double t) {
    timers_.runUntil(t, [this](double due) { reach(due); });
    reach(t);
}

int PacedClock::addTimer(double period, std::function<void()> tick) {
    return timers_.add(now_, period, std::move(tick));
}

void PacedClock::removeTimer(int id) {
    timers_.remove(id);
}

std::optional<std::int64_t> PacedClock::soundFrameOf(double t) const {
    if (!stream_.open) return std::nullopt;
    const double after = std::max(t - stream_.lastWriteAt, 0.0) * stream_.rate;
    return stream_.taken + static_cast<std::int64_t>(std::llround(after));
}

std::optional<double> PacedClock::wallTimeHeard(std::int64_t frame) const {
    if (!stream_.open || !device_.playing()) return std::nullopt;
    const double w = wall_.now();
    const auto ahead = static_cast<double>(frame - device_.heard());
    return ahead <= 0 ? w : w + ahead / stream_.rate;
}

void PacedClock::reach(double t) {
    if (t < now_) t = now_;
    for (;;) {
        const double w = wall_.now();
        double wake = w;
        const bool may = mayReach(t, w, wake);
        if (waiter_) waiter_->runDue(w);
        if (may) break;
        if (waiter_)
            if (const std::optional<double> due = waiter_->nextDue()) wake = std::min(wake, *due);
        // Never a wait of nothing: a moment that has just passed is looked at again after one.
        wall_.sleepUntil(std::max(wake, w + 1e-6));
    }
    now_ = t;
}

bool PacedClock::mayReach(double t, double w, double &wake) {
    Stream &s = stream_;
    paced_ = false;
    if (s.open && s.taken > 0) {
        const std::int64_t heard = device_.heard();
        if (heard != s.lastHeard) s.lastHeard = heard, s.heardMovedAt = w;
        if (w - s.heardMovedAt < kStall) {
            s.stalled = false;
        } else if (!s.stalled) {
            // Nothing heard for a while: the device is stopped, starved or gone. The time goes
            // on without it, from where it is, until it moves again.
            s.stalled = true;
            followFrom(now_, w);
        }
        if (!s.stalled && !s.idle) {
            paced_ = true;
            // The sound up to `t` is written once it is reached: the device must have room
            // for it, and hold no more than its lead with it.
            const double need = std::max(t - s.lastWriteAt, 0.0) * s.rate;
            const double ahead = static_cast<double>(device_.queued()) + need;
            const auto lead = static_cast<double>(device_.startLead());
            const auto room = static_cast<double>(device_.room());
            if (ahead <= lead && std::ceil(need - 1e-9) <= room) {
                followFrom(t, w);
                return true;
            }
            // Look again once it has played the frames over its lead or made the room, or,
            // while it has sound and does not play it, in a moment.
            if (device_.playing() || device_.queued() > 0) {
                const double over = std::max(ahead - lead, need - room);
                wake = device_.playing() ? w + over / s.rate : w + kPoll;
                return false;
            }
            // It has played all it was given, and nothing has been written for a lead: the
            // time goes on by the wall until something is.
            s.idle = true;
            paced_ = false;
            followFrom(now_, w);
        }
    }
    const double at = followWall_ + (t - followTime_);
    if (w < at) {
        wake = at;
        return false;
    }
    if (w - at > kCatchUp) followFrom(t, w);
    return true;
}

void PacedClock::followFrom(double t, double w) {
    followTime_ = t;
    followWall_ = w;
}

bool PacedClock::NotedDevice::open(const AudioFormat &format) {
    PacedClock &c = clock_;
    c.stream_ = {};
    if (!c.device_.open(format)) return false;
    c.stream_ = {true, format.rate, 0, c.now_, -1, c.wall_.now(), false, false};
    return true;
}

void PacedClock::NotedDevice::close() {
    PacedClock &c = clock_;
    c.device_.close();
    c.stream_ = {};
    c.paced_ = false;
    c.followFrom(c.now_, c.wall_.now());
    // What is still kept goes up now: its sound will not be heard.
    if (c.waiter_) c.waiter_->runDue(c.wall_.now());
}

std::size_t PacedClock::NotedDevice::write(const void *data, std::size_t frames) {
    PacedClock &c = clock_;
    const std::size_t taken = c.device_.write(data, frames);
    if (c.stream_.open) {
        c.stream_.taken += static_cast<std::int64_t>(taken);
        c.stream_.lastWriteAt = c.now_;
        if (taken > 0) c.stream_.idle = false;
    }
    return taken;
}

} // namespace host
