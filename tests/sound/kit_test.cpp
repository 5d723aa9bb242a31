// The sound kit's mixer and player on a made-up machine: a timer period of sound per call
// of the routine, the master volume, the loop, the player's copy of the module, and the
// position of the sound heard now, and the shut-downs that stop only what has started.
#include "fake_host.h"

#include <amf.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace sound_test;

constexpr double kPeriod = 11931.0 / 1193182.0;

struct ModuleFree {
    void operator()(MODULE *m) const { ampFreeModule(m); }
};
using Module = std::unique_ptr<MODULE, ModuleFree>;

Module load(const amfwrite::Song &s) {
    const auto bytes = amfwrite::encode(s);
    return Module(ampLoadAMFMemory(bytes.data(), bytes.size(), 0));
}

TEST_F(KitTest, ThePositionIsMinusOneUntilThePlayerStartsAndZeroWithoutAModule) {
    EXPECT_EQ(ampGetPattern(), -1);
    EXPECT_EQ(ampGetRow(), -1);
    ASSERT_TRUE(start());
    run(1.0);
    EXPECT_EQ(ampGetPattern(), 0);
    EXPECT_EQ(ampGetRow(), 0);
    ampClose();
    EXPECT_EQ(ampGetPattern(), -1);
}

TEST_F(KitTest, EachCallOfTheRoutineMixesOnePeriodCarryingTheFraction) {
    ASSERT_TRUE(start(ID_SB)); // 8-bit mono
    EXPECT_EQ(fake->audioImpl.format.rate, 13000);
    EXPECT_EQ(fake->audioImpl.format.sampleBytes, 1);
    EXPECT_EQ(fake->audioImpl.format.channels, 1);
    run(1000 * kPeriod + 1e-9);
    EXPECT_EQ(fake->audioImpl.written, static_cast<std::int64_t>(1000 * kPeriod * 13000));
    // No module: silence at the 8-bit midpoint.
    for (auto b : fake->audioImpl.bytes) ASSERT_EQ(b, 0x80);
}

TEST_F(KitTest, TheMixingRateStaysWithinTheCardsRangeAndTheEnvironmentMayChangeIt) {
    ASSERT_TRUE(start(ID_GUS)); // 19293-44100 Hz
    EXPECT_EQ(fake->audioImpl.format.rate, 19293);
    TearDown();
    SetUp();
    setenv("RUXINTRO_MIXRATE", "48000", 1);
    ASSERT_TRUE(start(ID_SB16));
    unsetenv("RUXINTRO_MIXRATE");
    EXPECT_EQ(fake->audioImpl.format.rate, 44100);
    EXPECT_EQ(fake->audioImpl.format.channels, 2);
    EXPECT_EQ(fake->audioImpl.format.sampleBytes, 2);
}

TEST_F(KitTest, TheMasterVolumeScalesTheSoundMixedFromThenOnAndIgnoresValuesAbove64) {
    ASSERT_TRUE(start());
    Module m = load(fastSong(2));
    ASSERT_TRUE(m);
    ASSERT_EQ(ampPlayModule(m.get(), 1), 0);
    auto &b = fake->audioImpl.bytes;
    auto level = [&](int volume) {
        if (volume >= 0) mcpSetMasterVolume(volume);
        const std::size_t from = b.size();
        run(0.2);
        return rms16(b, from, b.size());
    };
    const double full = level(64);
    EXPECT_GT(full, 1000);
    EXPECT_NEAR(level(32) / full, 0.5, 0.05);
    EXPECT_EQ(mcpSetMasterVolume(65), -1);
    EXPECT_NEAR(level(-1) / full, 0.5, 0.05); // 65 left it at 32
    EXPECT_EQ(level(0), 0);
}

// Runs the routine call by call and notes the frames written and the position after each.
struct Step {
    std::int64_t frames;
    int pattern, row;
};
std::vector<Step> steps(FakeHost &h, int calls) {
    std::vector<Step> out;
    const double start = h.clockImpl.now(); // the routine's calls fall at start + j x kPeriod
    for (int i = 0; i < calls; ++i) {
        h.clockImpl.sleepUntil(start + (i + 1.5) * kPeriod);
        out.push_back({h.audioImpl.written, ampGetPattern(), ampGetRow()});
    }
    return out;
}

TEST_F(KitTest, PlayGoesBackToPatternZeroAfterTheLastPattern) {
    ASSERT_TRUE(start());
    Module m = load(fastSong(2));
    ASSERT_EQ(ampPlayModule(m.get(), 1), 0);
    EXPECT_EQ(ampGetPattern(), 0); // at once, before the routine has run
    std::vector<int> seen;
    for (const Step &s : steps(*fake, 200))
        if (seen.empty() || seen.back() != s.pattern) seen.push_back(s.pattern);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(KitTest, ThePositionIsWhereTheLastStepLeftTheSongWhateverTheOutputHolds) {
    fake->audioImpl.lead = 2000; // an output that holds 150 ms ahead of what is heard
    ASSERT_TRUE(start());
    Module m = load(fastSong(4)); // a row every 10 ms: one a step
    ASSERT_EQ(ampPlayModule(m.get(), 1), 0);
    const std::vector<Step> log = steps(*fake, 140);
    // Step j (from 1) has played rows 0 .. j - 1 of the song and left it at row j - 1's end:
    // the next row to come is row j, in the pattern it falls in.
    for (std::size_t j = 1; j < log.size(); ++j) {
        const int row = static_cast<int>(j) - 1;
        EXPECT_EQ(log[j - 1].pattern, row / 64) << "step " << j;
        EXPECT_EQ(log[j - 1].row, row % 64) << "step " << j;
    }
}

TEST_F(KitTest, TheSongsFirstStepIsAsLongAsWhereItStartsWithTheRoutine) {
    fake->audioImpl.lead = 500; // silence ahead of everything
    ASSERT_TRUE(start());
    run(0.05); // steps of silence before the song
    Module m = load(fastSong(2));
    ASSERT_EQ(ampPlayModule(m.get(), 1), 0);
    const std::int64_t before = fake->audioImpl.written;
    // The song's first step is as long as on a clock where it starts with the routine: the
    // fraction of a frame carried by the steps before it is dropped.
    run(kPeriod);
    EXPECT_EQ(fake->audioImpl.written - before, static_cast<std::int64_t>(kPeriod * 13000));
    run(0.1);
    // Where the song starts: the sound from there on is the song's own.
    EXPECT_EQ(rms16(fake->audioImpl.bytes, 0, static_cast<std::size_t>(before) * 4), 0);
    EXPECT_GT(rms16(fake->audioImpl.bytes, static_cast<std::size_t>(before) * 4,
                    static_cast<std::size_t>(before) * 4 + 400),
              1000);
}

TEST_F(KitTest, WhatTheOutputHasNoRoomForIsDroppedAndTheSongGoesOnInStep) {
    ASSERT_TRUE(start(ID_SB)); // 8-bit mono: a frame a byte
    Module m = load(fastSong(2));
    ASSERT_EQ(ampPlayModule(m.get(), 1), 0);
    fake->audioImpl.roomLeft = 200; // a step and a half, then no room
    const std::vector<Step> log = steps(*fake, 10);
    EXPECT_EQ(fake->audioImpl.written, 200);
    // The song went on with the routine all the same: a row a step.
    EXPECT_EQ(ampGetRow(), 9);
    fake->audioImpl.roomLeft = -1;
    run(kPeriod);
    EXPECT_NEAR(static_cast<double>(fake->audioImpl.written - 200), kPeriod * 13000, 1);
}

TEST_F(KitTest, ThePlayersCopyKeepsTheLoopOfAnInstrumentOfTypeZeroAndPlaysSpeedZeroAsSix) {
    ASSERT_TRUE(start());
    // A sample of 32 bytes at 8363 Hz lasts 4 ms: only its loop keeps it sounding.
    Module m = load(fastSong(1, /*type*/ 0, /*speed*/ 0));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->instruments[0].type, 0); // the module itself stays as loaded
    EXPECT_EQ(m->speed, 0);
    ASSERT_EQ(ampPlayModule(m.get(), 1), 0);
    const std::vector<Step> log = steps(*fake, 40);
    EXPECT_GT(rms16(fake->audioImpl.bytes, fake->audioImpl.bytes.size() - 4000,
                    fake->audioImpl.bytes.size()),
              1000);
    // Speed 6 at tempo 250: 100 ticks a second, a row every 60 ms.
    EXPECT_EQ(log[4].row, 0);
    EXPECT_GE(log[39].row, 5);
    EXPECT_LE(log[39].row, 7);
}

TEST_F(KitTest, TheChannelDeviceTakesOneTo32ChannelsAndTheStartsFailWhenTheyShould) {
    EXPECT_EQ(ampInit(0), -1); // no channel interface yet
    ASSERT_TRUE(start());
    EXPECT_EQ(cdiSetupChannels(0, 0, nullptr), -1);
    EXPECT_EQ(cdiSetupChannels(0, 33, nullptr), -1);
    EXPECT_EQ(cdiSetupChannels(0, 32, nullptr), 0);
    EXPECT_EQ(cdiSetupChannels(32, 4, nullptr), -1);
    TearDown();
    SetUp();
    sound::failMixerStart(true);
    EXPECT_FALSE(start());
    TearDown();
    SetUp();
    fake->audioImpl.opens = false;
    EXPECT_FALSE(start()); // the output does not open
}

// The lines the call log got while `calls` ran.
std::vector<std::string> logged(void (*calls)()) {
    std::FILE *log = std::tmpfile();
    sound::setCallLog(log);
    calls();
    sound::setCallLog(nullptr);
    std::rewind(log);
    std::vector<std::string> lines;
    for (char line[200]; std::fgets(line, sizeof line, log);)
        lines.emplace_back(line, std::strcspn(line, "\n"));
    std::fclose(log);
    return lines;
}

void closeAllTwice() {
    for (int i = 0; i < 2; ++i) {
        ampClose();
        mcpClose();
        tsClose();
    }
}

// A program may stop the kit itself and let its exit routines run after: each shut-down
// stops only what has started, and once. How far the start-up got, as its fatal exits leave
// it, decides which of them act (and are logged), as it decides which were registered.
TEST_F(KitTest, EachShutDownActsOnceAndOnlyOnAPartThatHasStarted) {
    const struct {
        const char *name;
        void (*startUp)();
        std::vector<std::string> closes;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"the timer", [] { tsInit(); }, {"tsClose"}},
        {"the card bound, the mixer not started",
         [] {
             tsInit();
             sound::simulateCard(ID_SB16);
             SOUNDCARD card{};
             detectSB16(&card);
             mcpInitSoundDevice(SDI_SB16, &card);
         },
         {"tsClose"}},
        {"the mixer, not the player",
         [] {
             sound::failPlayerStart(true);
             startKit(ID_SB16);
         },
         {"mcpClose", "tsClose"}},
        {"everything", [] { startKit(ID_SB16); }, {"ampClose", "mcpClose", "tsClose"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.startUp();
        EXPECT_EQ(logged(closeAllTwice), c.closes);
        EXPECT_EQ(ampGetPattern(), -1);
        EXPECT_TRUE(logged(closeAllTwice).empty());
    }
    // A part started again is stopped again.
    EXPECT_EQ(logged([] {
                  tsInit();
                  tsClose();
                  tsClose();
              }),
              (std::vector<std::string>{"tsInit", "tsClose"}));
}

} // namespace
