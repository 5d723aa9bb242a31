// The window's PipeWire output against a PipeWire server of the test's own, as a desktop runs
// it (WirePlumber and PipeWire's PulseAudio service, a null sink): the frame heard moves with
// the server's clock and between its cycles, never past what was written; it stands still
// while the stream is paused and once the server has gone; a stream moved to another sink or
// whose sink is suspended for a while plays on; what is written never holds more than its
// room.
#include <host/pipewire/pipewire_audio.h>
#include <support/process.h>
#include <support/scratch.h>

#include "feeding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

using namespace output_test;

class PipewireOutput : public testing::Test {
  protected:
    void SetUp() override {
        if (access("/usr/bin/pipewire", X_OK) != 0 || access("/usr/bin/wireplumber", X_OK) != 0)
            GTEST_SKIP() << "pipewire or wireplumber is not installed (make test installs them)";
        dir_ = (testsupport::scratchDir() / "server").string();
        const testsupport::ProcessResult r =
            testsupport::runProgram(RUX_PIPEWIRE_SERVER, {"start", dir_});
        ASSERT_EQ(r.status, 0) << r.err;
        runtime_ = r.out.substr(0, r.out.find('\n'));
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        started_ = true;
    }
    void TearDown() override {
        stopFeeding();
        audio_.close();
        if (started_) stopServer();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void stopServer() {
        testsupport::runProgram(RUX_PIPEWIRE_SERVER, {"stop", dir_});
        started_ = false;
    }
    // pactl on the server's PulseAudio service: its standard output.
    std::string pactl(const std::vector<std::string> &args) {
        const std::string server = "PULSE_SERVER=unix:" + runtime_ + "/pulse/native";
        std::vector<std::string> all{server, "pactl"};
        all.insert(all.end(), args.begin(), args.end());
        const testsupport::ProcessResult r = testsupport::runProgram("/usr/bin/env", all);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // Opens 16-bit stereo and feeds it as the player's routine does.
    void openAndFeed() {
        ASSERT_TRUE(audio_.available()) << audio_.failure();
        ASSERT_TRUE(audio_.open({kRate, 2, 2})) << audio_.failure();
        ASSERT_GT(audio_.startLead(), 0);
        feeder_.emplace(audio_);
    }
    void stopFeeding() { feeder_.reset(); }
    // Waits until the heard frame has moved past `frames`, for up to 3 s.
    void playUntil(std::int64_t frames) {
        ASSERT_TRUE(heardPast(audio_, frames, 3)) << "heard " << audio_.heard();
    }
    // How far the frame heard moves in `d`.
    std::int64_t movedIn(std::chrono::milliseconds d) {
        const std::int64_t a = audio_.heard();
        std::this_thread::sleep_for(d);
        return audio_.heard() - a;
    }

    host::pipewire::PipewireStream audio_{"ruxintro-test"};
    std::string dir_, runtime_;
    bool started_ = false;
    std::optional<Feeder> feeder_;
};

TEST_F(PipewireOutput, TheFrameHeardMovesWithTheServersClockAndBetweenItsCycles) {
    openAndFeed();
    playUntil(kRate / 5);
    // Two seconds of the server's clock (the null sink's, on the machine's): two seconds of
    // frames, to a few cycles (a server on a machine loaded by a parallel test run wakes a
    // cycle or three late now and then; a rate or a unit wrong is far outside it).
    const auto t0 = Steady::now();
    const std::int64_t h0 = audio_.heard();
    std::this_thread::sleep_for(2s);
    const std::int64_t h1 = audio_.heard();
    const double seconds = std::chrono::duration<double>(Steady::now() - t0).count();
    EXPECT_NEAR(static_cast<double>(h1 - h0), seconds * kRate, 0.05 * kRate);
    // Reads 2 ms apart move on, though the graph's cycles are 10 ms apart.
    int moved = 0;
    for (int i = 0; i < 8; ++i) {
        if (movedIn(2ms) > 0) ++moved;
        std::this_thread::sleep_for(37ms);
    }
    EXPECT_GE(moved, 6);
    // It holds what was written less what was heard, and no more than its lead and room.
    EXPECT_LE(audio_.heard(), audio_.startLead() + feeder_->written());
    EXPECT_LE(audio_.queued() + audio_.room(), audio_.startLead() + kRate / 10);
}

TEST_F(PipewireOutput, StandsStillWhilePausedAndMovesOnOnceActiveAgain) {
    openAndFeed();
    playUntil(kRate / 10);
    audio_.setActive(false);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(audio_.playing());
    EXPECT_EQ(movedIn(200ms), 0);
    audio_.setActive(true);
    const std::int64_t paused = audio_.heard();
    playUntil(paused + kRate / 10);
    EXPECT_TRUE(audio_.playing());
}

TEST_F(PipewireOutput, PlaysOnWhenMovedToAnotherSinkAndWhenItsSinkWasSuspended) {
    openAndFeed();
    playUntil(kRate / 10);
    pactl({"load-module", "module-null-sink", "sink_name=rux_other"});
    std::string stream;
    {
        std::istringstream inputs(pactl({"list", "short", "sink-inputs"}));
        inputs >> stream; // the first column of the only stream: its index
    }
    ASSERT_FALSE(stream.empty());
    pactl({"move-sink-input", stream, "rux_other"});
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(movedIn(500ms), kRate / 4) << "after the move";
    pactl({"suspend-sink", "rux_other", "1"});
    std::this_thread::sleep_for(500ms);
    pactl({"suspend-sink", "rux_other", "0"});
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(movedIn(500ms), kRate / 4) << "after the suspension";
    EXPECT_TRUE(audio_.playing());
    EXPECT_TRUE(audio_.failure().empty()) << audio_.failure();
}

TEST_F(PipewireOutput, WhenTheServerGoesAwayNothingIsHeardQueuedOrTaken) {
    openAndFeed();
    playUntil(kRate / 10);
    stopServer();
    for (int i = 0; i < 300 && audio_.failure().empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_NE(audio_.failure().find("went away"), std::string::npos) << audio_.failure();
    EXPECT_FALSE(audio_.playing());
    EXPECT_EQ(movedIn(200ms), 0); // writes go on meanwhile and must not block
    EXPECT_EQ(audio_.queued(), 0);
    EXPECT_EQ(audio_.room(), 0);
    const std::int16_t frame[2] = {};
    EXPECT_EQ(audio_.write(frame, 1), 0u);
}

TEST_F(PipewireOutput, TakesNoMoreThanItsLeadAnd100Ms) {
    ASSERT_TRUE(audio_.available()) << audio_.failure();
    ASSERT_TRUE(audio_.open({kRate, 2, 2})) << audio_.failure();
    std::vector<std::int16_t> second(kRate * 2);
    const std::size_t taken = audio_.write(second.data(), kRate);
    EXPECT_LE(taken, static_cast<std::size_t>(audio_.startLead() + kRate / 10));
    EXPECT_GE(taken, static_cast<std::size_t>(audio_.startLead()));
    EXPECT_LE(audio_.queued() + audio_.room(), audio_.startLead() + kRate / 10);
}

TEST(PipewireOutputWithoutServer, IsNotAvailableAndSaysWhy) {
    const std::string empty = (testsupport::scratchDir() / "no-server").string();
    std::filesystem::create_directories(empty);
    setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    host::pipewire::PipewireStream audio("ruxintro-test");
    EXPECT_FALSE(audio.available());
    EXPECT_FALSE(audio.failure().empty());
    EXPECT_FALSE(audio.open({kRate, 2, 2}));
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
