// The web host's sound output: an AudioContext at the card's rate whose audio worklet plays
// the module itself with libopenmpt, a step of the player's routine at a time, and sends
// back where each step leaves the song and where it falls in the sound. Nothing is written
// to it: every sound it plays comes from its own player.
#pragma once

#include <host/host.h>

namespace host::web {

class Audio final : public host::Audio, public ModuleOutput {
  public:
    // 16-bit stereo at any rate the browser takes; false for other formats.
    bool open(const AudioFormat &format) override;
    void close() override;
    void write(const void *, std::size_t) override {}
    std::int64_t played() const override { return 0; }
    std::int64_t latency() const override { return 0; }
    ModuleOutput *moduleOutput() override { return this; }

    void play(std::vector<std::uint8_t> module, bool loop, double stepSeconds) override;
    void stop() override;
    void setGain(int gain) override;
    SongPlace heard() const override;

    // Open, and the page waits for a click or key to start the sound.
    bool waitingToStart() const;

  private:
    bool open_ = false;
};

} // namespace host::web
