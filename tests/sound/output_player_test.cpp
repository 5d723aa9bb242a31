// The sound kit on an output that plays the module itself (a browser's audio thread): it is
// handed the player's copy, the routine's step and every change of the gain, and the position
// the program reads is the one the output hears.
#include "fake_host.h"

#include <sound/players_copy.h>

#include <amf.h>

namespace {

using namespace sound_test;

struct ModuleFree {
    void operator()(MODULE *m) const { ampFreeModule(m); }
};
using Module = std::unique_ptr<MODULE, ModuleFree>;

class OutputPlayerTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        fake->audioImpl.ownPlayer = true;
        ASSERT_TRUE(start());
        // An instrument of type 0 and a speed of 0: the copy says both libopenmpt's way.
        const amfwrite::Song s = fastSong(3, 0, 0);
        bytes = amfwrite::encode(s);
        module.reset(ampLoadAMFMemory(bytes.data(), bytes.size(), 0));
        ASSERT_TRUE(module);
    }
    FakeModuleOutput &out() { return fake->audioImpl.player; }
    std::vector<std::uint8_t> bytes;
    Module module;
};

TEST_F(OutputPlayerTest, GetsThePlayersCopyTheLoopAndTheRoutinesStep) {
    ASSERT_EQ(ampPlayModule(module.get(), 1), 0);
    EXPECT_TRUE(out().playing);
    EXPECT_EQ(out().module, sound::playersCopy(*module));
    EXPECT_NE(out().module, bytes);
    EXPECT_TRUE(out().loop);
    EXPECT_DOUBLE_EQ(out().step, 11931.0 / 1193182.0);
    ASSERT_EQ(ampPlayModule(module.get(), 0), 0);
    EXPECT_FALSE(out().loop);
}

TEST_F(OutputPlayerTest, TheRoutineMixesNothingOnceTheOutputPlays) {
    run(0.1);
    const std::int64_t before = fake->audioImpl.written; // silence until a module plays
    ampPlayModule(module.get(), 1);
    run(1.0);
    EXPECT_EQ(fake->audioImpl.written, before);
}

TEST_F(OutputPlayerTest, EveryChangeOfTheVolumesHandsTheGainOver) {
    ampPlayModule(module.get(), 1);
    mcpSetMasterVolume(32);
    cdiSetMasterVolume(0, 16);
    mcpSetMasterVolume(65); // ignored
    mcpSetMasterVolume(0);
    EXPECT_EQ(out().gains, (std::vector<int>{64 * 64, 32 * 64, 32 * 16, 0}));
}

TEST_F(OutputPlayerTest, ThePositionIsTheOneTheOutputHearsUntilThePlayerCloses) {
    out().place = {5, 17};
    EXPECT_EQ(ampGetPattern(), 0); // not handed a module yet
    ampPlayModule(module.get(), 1);
    EXPECT_EQ(ampGetPattern(), 5);
    EXPECT_EQ(ampGetRow(), 17);
    ampClose();
    EXPECT_FALSE(out().playing);
    EXPECT_EQ(ampGetPattern(), -1);
    EXPECT_EQ(ampGetRow(), -1);
}

} // namespace
