// The module player's engine: plays a loaded MODULE by handing its copy, re-encoded by our
// writer, to libopenmpt. The only part of the kit that knows libopenmpt.
#pragma once

#include <amf.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sound {

// A place in the song: the pattern in play order, and the row.
struct Position {
    int pattern = 0;
    int row = 0;
};

class Player {
  public:
    virtual ~Player() = default;
    // Renders the next `frames` frames at `rate` Hz into `out`, `channels` (1 or 2) signed
    // 16-bit samples a frame, interleaved; silence once a song that does not loop has ended.
    // Returns the frames of song among them.
    virtual std::size_t render(int rate, int channels, std::int16_t *out, std::size_t frames) = 0;
    // The position of the last frame rendered (pattern 0, row 0 before the first).
    virtual Position position() const = 0;
};

// The player of `module`, going on at pattern 0 after the last when `loop`; null when the
// module cannot be played.
std::unique_ptr<Player> makePlayer(const MODULE &module, bool loop);

} // namespace sound
