// The log of where the music was at the end of each step written.
#include <sound/position_log.h>

namespace sound {

// Keeps the latest kSize step ends in a ring, each packed into one atomic word (frame in the low
// 48 bits, then pattern, then row), so a lookup needs no lock and never sees half an entry. Adding
// stores the entry before raising the count; a lookup reads the count first, then the entries
// below it.
std::uint64_t PositionLog::pack(std::int64_t frame, Position p) {
    return (static_cast<std::uint64_t>(frame) & 0xFFFFFFFFFFFFull) |
           static_cast<std::uint64_t>(p.pattern & 0xFF) << 48 |
           static_cast<std::uint64_t>(p.row & 0xFF) << 56;
}

void PositionLog::reset(Position p) {
    written_.store(0, std::memory_order_release);
    first_.store(static_cast<std::uint32_t>((p.pattern & 0xFF) | (p.row & 0xFF) << 8),
                 std::memory_order_release);
}

void PositionLog::add(std::int64_t endFrame, Position p) {
    const std::uint64_t n = written_.load(std::memory_order_relaxed);
    entries_[n % kSize].store(pack(endFrame, p), std::memory_order_relaxed);
    written_.store(n + 1, std::memory_order_release);
}

Position PositionLog::at(std::int64_t heard) const {
    const std::uint64_t n = written_.load(std::memory_order_acquire);
    const std::uint64_t oldest = n > kSize ? n - kSize : 0;
    std::uint64_t e = 0;
    bool found = false;
    // Newest first: with steps ending at frames 100, 200 and 300, frame 250 finds the entry of
    // 200.
    for (std::uint64_t i = n; i > oldest; --i) {
        e = entries_[(i - 1) % kSize].load(std::memory_order_relaxed);
        if (static_cast<std::int64_t>(e & 0xFFFFFFFFFFFFull) <= heard) {
            found = true;
            break;
        }
    }
    // No step has been heard to its end and none is overwritten: the position given to reset
    // holds.
    if (!found && oldest == 0) {
        const std::uint32_t f = first_.load(std::memory_order_acquire);
        return {static_cast<int>(f & 0xFF), static_cast<int>(f >> 8)};
    }
    // Heard before the oldest entry kept: that entry is the best there is.
    return {static_cast<int>(e >> 48 & 0xFF), static_cast<int>(e >> 56)};
}

} // namespace sound
