// The sound kit with the browser's song engine, whose sound the page's worklet makes: the
// worklet is handed the player's copy, the loop and the routine's step, every change of the
// gain, and the position the program reads is the one the worklet reports heard.
#include "fake_host.h"
#include "fake_worklet.h"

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
    EXPECT_EQ(play.a, 1); // looped
    EXPECT_DOUBLE_EQ(play.b, 11931.0 / 1193182.0);
    ASSERT_EQ(ampPlayModule(module.get(), 0), 0);
    EXPECT_EQ(since("play").at(0).a, 0);
}

TEST_F(WorkletEngineTest, TheRoutineMixesAndWritesNothing) {
    run(0.1);
    ampPlayModule(module.get(), 1);
    run(1.0);
    EXPECT_EQ(fake->audioImpl.written, 0);
}

TEST_F(WorkletEngineTest, EveryChangeOfTheVolumesHandsTheGainOver) {
    ampPlayModule(module.get(), 1);
    mcpSetMasterVolume(32);
    cdiSetMasterVolume(0, 16);
    mcpSetMasterVolume(65); // ignored
    mcpSetMasterVolume(0);
    // The gain the song starts at, then each change.
    std::vector<double> gains;
    for (const WorkletCommand &c : worklet().sent)
        if (c.command == "gain") gains.push_back(c.a);
    ASSERT_GE(gains.size(), 4u);
    EXPECT_EQ(std::vector<double>(gains.end() - 4, gains.end()),
              (std::vector<double>{64 * 64, 32 * 64, 32 * 16, 0}));
    EXPECT_EQ(since("play").size(), 4u); // the other three come after the play
}

TEST_F(WorkletEngineTest, ThePositionIsTheOneTheWorkletHearsUntilThePlayerCloses) {
    ampPlayModule(module.get(), 1);
    worklet().heard = 5 * 256 + 17;
    EXPECT_EQ(ampGetPattern(), 5);
    EXPECT_EQ(ampGetRow(), 17);
    ampClose();
    EXPECT_EQ(since("stop").size(), 1u);
    EXPECT_EQ(ampGetPattern(), -1);
    EXPECT_EQ(ampGetRow(), -1);
}

} // namespace
