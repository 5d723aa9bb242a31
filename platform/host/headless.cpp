// The headless host's virtual clock with its timers, and its sound output.
#include <host/headless.h>

#include <algorithm>

namespace host {

void VirtualClock::sleepUntil(double t) {
    for (;;) {
        auto next =
            std::min_element(timers_.begin(), timers_.end(),
                             [](const Timer &a, const Timer &b) { return a.due() < b.due(); });
        if (next == timers_.end() || next->due() > t) break;
        now_ = std::max(now_, next->due());
        ++next->done;
        next->tick();
    }
    if (t > now_) now_ = t;
}

int VirtualClock::addTimer(double period, std::function<void()> tick) {
    if (!(period > 0)) return 0;
    timers_.push_back({nextId_, now_, period, 0, std::move(tick)});
    return nextId_++;
}

void VirtualClock::removeTimer(int id) {
    std::erase_if(timers_, [id](const Timer &t) { return t.id == id; });
}

bool CapturedAudio::open(const AudioFormat &format) {
    if (format.rate <= 0 || (format.sampleBytes != 1 && format.sampleBytes != 2) ||
        (format.channels != 1 && format.channels != 2))
        return false;
    format_ = format;
    openedAt_ = clock_.now();
    open_ = true;
    played_ = 0;
    return true;
}

void CapturedAudio::write(const void *data, std::size_t frames) {
    if (!open_ || frames == 0) return;
    played_ += static_cast<std::int64_t>(frames);
    if (consumer_) consumer_(data, frames * static_cast<std::size_t>(format_.frameBytes()));
}

} // namespace host
