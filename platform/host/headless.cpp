// The headless host's virtual clock with its timers, and its sound output.
#include <host/headless.h>

#include <algorithm>
#include <limits>

namespace host {

// Moves virtual time through the due timers to the target, and on the sound side counts frames as
// heard the moment they are written, with the consumer called inside the write.
void VirtualClock::sleepUntil(double t) {
    // The max keeps time from running backwards when a due time lies behind now_.
    timers_.runUntil(t, [this](double due) { now_ = std::max(now_, due); });
    if (t > now_) now_ = t;
}

int VirtualClock::addTimer(double period, std::function<void()> tick) {
    return timers_.add(now_, period, std::move(tick));
}

void VirtualClock::removeTimer(int id) {
    timers_.remove(id);
}

bool CapturedAudio::open(const AudioFormat &format) {
    if (!format.valid()) return false;
    format_ = format;
    openedAt_ = clock_.now();
    open_ = true;
    played_ = 0;
    return true;
}

std::size_t CapturedAudio::write(const void *data, std::size_t frames) {
    if (!open_ || frames == 0) return 0;
    played_ += static_cast<std::int64_t>(frames);
    if (consumer_) consumer_(data, frames * static_cast<std::size_t>(format_.frameBytes()));
    return frames;
}

std::int64_t CapturedAudio::room() const {
    // No finite limit while open, matching write, which takes every frame.
    return open_ ? std::numeric_limits<std::int64_t>::max() : 0;
}

} // namespace host
