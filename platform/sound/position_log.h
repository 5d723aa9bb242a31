// Where the music was at the end of each step written to the output: written on the sound
// thread and read on the program's, through atomics alone.
#pragma once

#include <sound/engine.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sound {

// Each entry packs the frame count (low 48 bits), the pattern (8 bits) and the row (8 bits).
class PositionLog {
  public:
    // Forgets every entry; the position is `p` from frame 0 on.
    void reset(Position p);
    // The music was at `p` once `endFrame` frames had been written.
    void add(std::int64_t endFrame, Position p);
    // The position at the last entry written no later than frame `heard`.
    Position at(std::int64_t heard) const;

  private:
    static constexpr std::size_t kSize = 256; // about 2.5 s of routine calls
    static std::uint64_t pack(std::int64_t frame, Position p);
    std::array<std::atomic<std::uint64_t>, kSize> entries_{};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint32_t> first_{0}; // pattern and row before the first entry
};

} // namespace sound
