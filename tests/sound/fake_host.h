// A machine for the sound kit's tests: the virtual clock, and a sound output that keeps what
// is written, as much of it as the test gives it room for.
#pragma once

#include <host/headless.h>
#include <sound/amp.h>
#include <sound/cdi.h>
#include <sound/control.h>
#include <sound/mcp.h>
#include <sound/timer.h>

#include <amfwrite.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sound_test {

class FakeAudio final : public host::SoundDevice {
  public:
    bool opens = true;
    host::AudioFormat format;
    std::vector<std::uint8_t> bytes;
    std::int64_t written = 0;
    std::int64_t lead = 0;
    std::int64_t roomLeft = -1; // frames it takes from now on; -1: any number

    bool available() override { return opens; }
    bool open(const host::AudioFormat &f) override {
        if (!opens) return false;
        format = f;
        return true;
    }
    void close() override {}
    std::size_t write(const void *data, std::size_t frames) override {
        if (roomLeft >= 0) frames = std::min(frames, static_cast<std::size_t>(roomLeft));
        if (roomLeft >= 0) roomLeft -= static_cast<std::int64_t>(frames);
        const auto *p = static_cast<const std::uint8_t *>(data);
        bytes.insert(bytes.end(), p, p + frames * static_cast<std::size_t>(format.frameBytes()));
        written += static_cast<std::int64_t>(frames);
        return frames;
    }
    // Everything written counts as heard at once.
    std::int64_t heard() const override { return written; }
    std::int64_t queued() const override { return 0; }
    std::int64_t room() const override { return roomLeft < 0 ? 1 << 30 : roomLeft; }
    bool playing() const override { return true; }
    std::int64_t startLead() const override { return lead; }
};

class FakeHost final : public host::Host {
  public:
    host::VirtualClock clockImpl;
    FakeAudio audioImpl;
    host::Clock &clock() override { return clockImpl; }
    host::Input &input() override { return input_; }
    host::Video &video() override { return video_; }
    host::SoundDevice &audio() override { return audioImpl; }

  private:
    host::NoInput input_;
    host::NoVideo video_;
};

// The device interface of a card of type `id`.
inline SDI_INIT deviceFor(int id) {
    switch (id) {
    case ID_SB:
        return SDI_SB;
    case ID_SBPRO:
        return SDI_SBPro;
    case ID_SB16:
        return SDI_SB16;
    case ID_ARIA:
        return SDI_ARIA;
    default:
        return SDI_PAS;
    }
}

// Starts the kit on the installed host up to the routine on a simulated card of `type`, as
// the intro's start-up does; false when a step fails.
inline bool startKit(int type) {
    sound::simulateCard(type);
    SOUNDCARD card{};
    if (detectGUS(&card) && detectPAS(&card) && detectAria(&card) && detectSB16(&card) &&
        detectSBPro(&card) && detectSB(&card))
        return false;
    if (card.ID == ID_SB16 || card.ID == ID_PAS16 || card.ID == ID_ARIA) card.sampleSize = 2;
    tsInit();
    if (card.ID != ID_GUS) mcpInitSoundDevice(deviceFor(card.ID), &card);
    MCPSTRUCT m{13000, 2, 0, 0, 9681, 4840};
    if (mcpInit(&m) != 0) return false;
    cdiInit();
    cdiRegister(&CDI_MCP, 0, 31);
    if (ampInit(0) != 0) return false;
    tsAddRoutine(ampInterrupt, 11931);
    mcpStartVoice();
    return true;
}

// Stops a started kit as the program's exit does, and forgets it.
inline void stopKit() {
    ampClose();
    mcpClose();
    tsClose();
    sound::reset();
}

// A fixture that installs the fake machine and starts the kit on a simulated card, as the
// intro's start-up does, stopping it again after the test.
class KitTest : public testing::Test {
  protected:
    void SetUp() override {
        auto h = std::make_unique<FakeHost>();
        fake = h.get();
        host::install(std::move(h));
        sound::reset();
    }
    void TearDown() override {
        stopKit();
        host::install(nullptr);
    }
    // Starts everything up to the routine on a card of `type`; false when a step fails.
    bool start(int type = ID_SB16) { return startKit(type); }
    // Runs the virtual clock on by `seconds`.
    void run(double seconds) { fake->clockImpl.sleepUntil(fake->clockImpl.now() + seconds); }
    FakeHost *fake = nullptr;
};

// A module of `patterns` patterns on one channel whose rows pass quickly (tempo 250, speed
// 1: 100 rows a second), playing a looped square tone from row 0 of each pattern.
inline amfwrite::Song fastSong(int patterns, std::uint8_t type = 1, std::uint8_t speed = 1) {
    amfwrite::Song s;
    s.version = 13;
    s.channelCount = 1;
    s.tempo = 250;
    s.speed = speed;
    for (int p = 0; p < patterns; ++p) s.patterns.push_back({1});
    amfwrite::Instrument tone;
    tone.type = type;
    tone.sample = 1;
    tone.size = 32;
    tone.rate = 8363;
    tone.volume = 64;
    tone.loopstart = 0;
    tone.loopend = 32;
    s.instruments = {tone};
    s.trackTable = {1};
    s.blocks = {{0, {{0, CMDINSTRUMENT, 0}, {0, 60, 64}, {0xFF, 0, 0}}, {0xFF, 0, 0}}};
    std::vector<std::uint8_t> square(32);
    for (int i = 0; i < 32; ++i) square[std::size_t(i)] = i < 16 ? 0xE0 : 0x20;
    s.samples = {square};
    return s;
}

// Root mean square of 16-bit stereo or mono samples in bytes [from, to).
inline double rms16(const std::vector<std::uint8_t> &b, std::size_t from, std::size_t to) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i + 1 < to; i += 2, ++n) {
        const auto s = static_cast<std::int16_t>(b[i] | b[i + 1] << 8);
        sum += double(s) * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}

} // namespace sound_test
