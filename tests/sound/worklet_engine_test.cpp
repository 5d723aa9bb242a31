// The sound kit with the browser's song engine, whose sound the page's worklet makes: the
// worklet is handed the player's copy, the loop and the routine's step, every change of the
// gain with the step it starts at, and the position the program reads is looked up in the
// steps the worklet reports, by the frame heard.
#include "fake_host.h"
#include "fake_worklet.h"

#include <sound/heard_log.h>
#include <sound/players_copy.h>

#include <amf.h>

#include <algorithm>

namespace {

using namespace sound_test;

struct ModuleFree {
    void operator()(MODULE *m) const { ampFreeModule(m); }
};
using Module = std::unique_ptr<MODULE, ModuleFree>;

class WorkletEngineTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        worklet() = {};
        ASSERT_TRUE(start());
        // An instrument of type 0 and a speed of 0: the copy says both libopenmpt's way.
        bytes = amfwrite::encode(fastSong(3, 0, 0));
        module.reset(ampLoadAMFMemory(bytes.data(), bytes.size(), 0));
        ASSERT_TRUE(module);
    }
    // The commands sent from the last `name` on.
    std::vector<WorkletCommand> since(const std::string &name) {
        const auto &s = worklet().sent;
        auto it = std::find_if(s.rbegin(), s.rend(),
                               [&](const WorkletCommand &c) { return c.command == name; });
        return it == s.rend() ? std::vector<WorkletCommand>{}
                              : std::vector<WorkletCommand>(std::prev(it.base()), s.end());
    }
    std::vector<std::uint8_t> bytes;
    Module module;
};

TEST_F(WorkletEngineTest, GetsThePlayersCopyTheLoopAndTheRoutinesStep) {
    ASSERT_EQ(ampPlayModule(module.get(), 1), 0);
    const WorkletCommand play = since("play").at(0);
    EXPECT_EQ(play.bytes, sound::playersCopy(*module));
    EXPECT_NE(play.bytes, bytes);
    EXPECT_TRUE(play.loop);
    EXPECT_DOUBLE_EQ(play.stepSeconds, 11931.0 / 1193182.0);
    ASSERT_EQ(ampPlayModule(module.get(), 0), 0);
    EXPECT_FALSE(since("play").at(0).loop);
    EXPECT_NE(since("play").at(0).song, play.song); // each play a song of its own
}

TEST_F(WorkletEngineTest, TheRoutineMixesAndWritesNothing) {
    run(0.1);
    ampPlayModule(module.get(), 1);
    run(1.0);
    EXPECT_EQ(fake->audioImpl.written, 0);
}

TEST_F(WorkletEngineTest, EveryChangeOfTheVolumesHandsTheGainOverWithTheStepItStartsAt) {
    ampPlayModule(module.get(), 1);
    mcpSetMasterVolume(32);
    cdiSetMasterVolume(0, 16);
    mcpSetMasterVolume(65); // ignored
    run(1.0);
    mcpSetMasterVolume(0);
    run(1.0);
    mcpSetMasterVolume(64);
    const auto commands = since("play");
    std::vector<std::pair<int, std::int64_t>> gains;
    for (const WorkletCommand &c : commands)
        if (c.command == "gain") gains.push_back({c.gain, c.fromStep});
    ASSERT_EQ(gains.size(), 4u);
    EXPECT_EQ(gains[0], (std::pair<int, std::int64_t>{32 * 64, 0}));
    EXPECT_EQ(gains[1], (std::pair<int, std::int64_t>{32 * 16, 0}));
    // A second of the routine, 100.57 steps, between the changes.
    EXPECT_EQ(gains[2].first, 0);
    EXPECT_GE(gains[2].second, 100);
    EXPECT_LE(gains[2].second, 101);
    EXPECT_EQ(gains[3].first, 64 * 16);
    EXPECT_GE(gains[3].second - gains[2].second, 100);
    EXPECT_LE(gains[3].second - gains[2].second, 101);
}

// The place the program reads: from the steps of its song the worklet reported, the last
// whose sound had ended at the frame heard now.
TEST_F(WorkletEngineTest, ThePositionIsTheLastStepHeardOfTheSongPlayed) {
    ampPlayModule(module.get(), 1);
    const int song = since("play").at(0).song;
    struct Case {
        double heard;
        int pattern, row;
    };
    const Case cases[] = {
        {0, 0, 0},                             // before the first step ended: the song's start
        {129, 0, 0}, {130, 0, 0}, {260, 0, 1}, // a step counts from the frame its sound ends
        {389, 0, 1}, {390, 1, 0}, {10000, 1, 1},
    };
    worklet().report(song - 1, {{7, 7}}); // a song before: dropped
    worklet().report(song, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    for (const Case &c : cases) {
        worklet().heardFrame = c.heard;
        EXPECT_EQ(ampGetPattern(), c.pattern) << c.heard;
        EXPECT_EQ(ampGetRow(), c.row) << c.heard;
    }
    EXPECT_EQ(worklet().toldPattern, 1);
    EXPECT_EQ(worklet().toldRow, 1);
    ampClose();
    EXPECT_EQ(since("stop").size(), 1u);
    EXPECT_EQ(ampGetPattern(), -1);
    EXPECT_EQ(ampGetRow(), -1);
}

TEST_F(WorkletEngineTest, APlayForgetsTheStepsOfTheSongBefore) {
    ampPlayModule(module.get(), 1);
    worklet().report(since("play").at(0).song, {{3, 4}});
    worklet().heardFrame = 1000;
    EXPECT_EQ(ampGetPattern(), 3);
    ampPlayModule(module.get(), 1);
    EXPECT_EQ(ampGetPattern(), 0);
    EXPECT_EQ(ampGetRow(), 0);
}

TEST(HeardLog, ALogThatLostItsOldestStepsAnswersWithTheOldestKept) {
    sound::HeardLog log;
    for (int i = 0; i < 600; ++i) log.add(130.0 * (i + 1), {i / 64, i % 64});
    const int oldest = 600 - static_cast<int>(sound::HeardLog::kSize);
    EXPECT_EQ(log.at(0).pattern, oldest / 64);
    EXPECT_EQ(log.at(0).row, oldest % 64);
    EXPECT_EQ(log.at(1e9).pattern, 599 / 64);
    EXPECT_EQ(log.at(1e9).row, 599 % 64);
    log.clear();
    EXPECT_EQ(log.at(1e9).pattern, 0);
}

} // namespace
