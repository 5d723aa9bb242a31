// The web host's sound output: an AudioContext at the card's rate, made once the page has
// had its first click or key, whose audio worklet makes the sound itself (the sound layer's
// engine reaches it through worklet.h). Written sound has no way into it: the first write
// says so once and every write is dropped.
#pragma once

#include <host/host.h>

namespace host::web {

class WorkletSink final : public host::SoundDevice {
  public:
    // A browser that runs the page has an audio context.
    bool available() override { return true; }
    // 16-bit stereo at any rate the browser takes; false for other formats.
    bool open(const AudioFormat &format) override;
    void close() override;
    // Takes nothing: says so once.
    std::size_t write(const void *, std::size_t frames) override;
    // Nothing written is heard, queued or taken.
    std::int64_t heard() const override { return 0; }
    std::int64_t queued() const override { return 0; }
    std::int64_t room() const override { return 0; }
    bool playing() const override { return false; }
    std::int64_t startLead() const override { return 0; }

    // Open, and the page waits for a click or key to start the sound.
    bool waitingToStart() const;

  private:
    bool open_ = false;
    bool toldNoWrites_ = false;
};

} // namespace host::web
