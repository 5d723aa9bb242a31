// The device clocked by a clock.
#include <host/clocked_audio.h>

#include <algorithm>
#include <cmath>

namespace host {

// Works out the playing position from the clock on demand: the stream keeps the frames heard at
// its last change and the time of it, and heardAt extrapolates from that pair. Writing and pausing
// settle the pair to now before they alter the stream. Queued frames, room and the playing state
// follow from the same position.
ClockedAudio::ClockedAudio(const Clock &clock, double leadSeconds, double capacitySeconds,
                           double speed)
    : clock_(clock), lead_(leadSeconds), capacity_(std::max(capacitySeconds, leadSeconds)),
      speed_(speed) {}

bool ClockedAudio::open(const AudioFormat &format) {
    if (!format.valid()) return false;
    stream_ = {true, format, 0, 0, clock_.now(), false};
    return true;
}

double ClockedAudio::heardAt(double t) const {
    const Stream &s = stream_;
    if (s.paused) return s.heard;
    const double played = s.heard + std::max(t - s.changedAt, 0.0) * s.format.rate * speed_;
    return std::min(played, static_cast<double>(s.written));
}

void ClockedAudio::settle() {
    const double t = clock_.now();
    stream_.heard = heardAt(t);
    stream_.changedAt = t;
}

std::size_t ClockedAudio::write(const void *data, std::size_t frames) {
    if (!stream_.open) return 0;
    // Has to come before written grows: heardAt caps at written, so if 100 frames ran dry long
    // ago, adding 50 first would count them as heard at once.
    settle();
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(room(), 0, static_cast<std::int64_t>(frames)));
    stream_.written += static_cast<std::int64_t>(n);
    if (consumer_ && n > 0)
        consumer_(data, n * static_cast<std::size_t>(stream_.format.frameBytes()));
    return n;
}

std::int64_t ClockedAudio::heard() const {
    if (!stream_.open) return 0;
    return static_cast<std::int64_t>(std::floor(heardAt(clock_.now())));
}

std::int64_t ClockedAudio::queued() const {
    return stream_.written - heard();
}

std::int64_t ClockedAudio::room() const {
    if (!stream_.open) return 0;
    const auto capacity = static_cast<std::int64_t>(capacity_ * stream_.format.rate);
    // The division drops a partial block: 700 free frames in blocks of 256 give 512.
    return std::max<std::int64_t>(capacity - queued(), 0) / roomBlock_ * roomBlock_;
}

bool ClockedAudio::playing() const {
    return stream_.open && !stream_.paused && queued() > 0;
}

std::int64_t ClockedAudio::startLead() const {
    return stream_.open ? static_cast<std::int64_t>(std::llround(lead_ * stream_.format.rate)) : 0;
}

void ClockedAudio::setPaused(bool paused) {
    if (!stream_.open || paused == stream_.paused) return;
    // Runs under the old state: pausing banks the frames played so far, resuming restarts from now
    // so the pause adds none.
    settle();
    stream_.paused = paused;
}

} // namespace host
