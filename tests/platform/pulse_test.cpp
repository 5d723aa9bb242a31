// The window's PulseAudio output against a real sound server of the test's own (a null sink,
// its socket in the scratch folder): the frame heard agrees with the server's own report of
// the stream, moves between the server's reports, stands still while the stream is corked
// and once the server has gone away; what is written never holds more than the server's
// buffer.
#include <host/pulse/pulse_audio.h>
#include <support/process.h>
#include <support/scratch.h>

#include "feeding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

using namespace output_test;

// A private server, started for each test and stopped after it.
class PulseOutput : public testing::Test {
  protected:
    void SetUp() override {
        if (access("/usr/bin/pulseaudio", X_OK) != 0)
            GTEST_SKIP() << "pulseaudio is not installed (make test installs it)";
        dir_ = (testsupport::scratchDir() / "server").string();
        const testsupport::ProcessResult r =
            testsupport::runProgram(RUX_PULSE_SERVER, {"start", dir_});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string server = r.out.substr(0, r.out.find('\n'));
        setenv("PULSE_SERVER", server.c_str(), 1);
        started_ = true;
    }
    void TearDown() override {
        stopFeeding();
        audio_.close();
        if (started_) stopServer();
        unsetenv("PULSE_SERVER");
    }
    void stopServer() {
        testsupport::runProgram(RUX_PULSE_SERVER, {"stop", dir_});
        started_ = false;
    }
    // Opens 16-bit stereo and feeds it as the player's routine does.
    void openAndFeed() {
        ASSERT_TRUE(audio_.available()) << audio_.failure();
        ASSERT_TRUE(audio_.open({kRate, 2, 2})) << audio_.failure();
        ASSERT_GT(audio_.startLead(), 0);
        feeder_.emplace(audio_);
    }
    void stopFeeding() { feeder_.reset(); }
    // Waits until the heard frame has moved past `frames`, for up to 5 s: a null sink that
    // was idle plays its first stream only once the 2 s it had buffered of nothing are over.
    void playUntil(std::int64_t frames) {
        ASSERT_TRUE(heardPast(audio_, frames, 5)) << "heard " << audio_.heard();
    }

    host::pulse::PulseStream audio_{"ruxintro-test"};
    std::string dir_;
    bool started_ = false;
    std::optional<Feeder> feeder_;
};

TEST_F(PulseOutput, TheFrameHeardIsTheServersOwnWithin10MsAndMovesBetweenItsReports) {
    openAndFeed();
    playUntil(kRate / 5);
    // On a busy machine a read can stand still for a moment without a fault: the stream
    // ran dry, or a report handled late was moved on from too late a moment. Frames that
    // move only at the server's reports (every 50 ms) would move in about one 2 ms wait in
    // twenty, so at least 6 of 8 is far from both.
    int moved = 0;
    for (int i = 0; i < 8; ++i) {
        // The server's figure is moved on to the moment it comes back, and read beside ours.
        const std::optional<double> server = audio_.serverHeard();
        const std::int64_t heard = audio_.heard();
        ASSERT_TRUE(server);
        EXPECT_NEAR(static_cast<double>(heard), *server, kRate * 0.010);
        // Two reads 2 ms apart: the interpolated frame has moved.
        const std::int64_t a = audio_.heard();
        std::this_thread::sleep_for(2ms);
        if (audio_.heard() > a) ++moved;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(moved, 6);
}

// A writer that waits for the stream to play what it holds learns that it has, though it
// writes nothing meanwhile: until the first frame the server still plays what its sink held
// before, counted as still to play, and then the sound written is heard to its end.
TEST_F(PulseOutput, SoundWrittenOnceIsHeardToItsEndWithNothingMoreWritten) {
    ASSERT_TRUE(audio_.available()) << audio_.failure();
    ASSERT_TRUE(audio_.open({kRate, 2, 2})) << audio_.failure();
    const std::vector<std::int16_t> sound(static_cast<std::size_t>(kRate) / 10 * 2);
    const std::int64_t taken = static_cast<std::int64_t>(audio_.write(sound.data(), kRate / 10));
    ASSERT_GT(taken, audio_.startLead() / 2);
    EXPECT_GE(audio_.queued(), taken);
    playUntil(taken - 1);
    EXPECT_EQ(audio_.heard(), taken);
    EXPECT_EQ(audio_.queued(), 0);
}

TEST_F(PulseOutput, StandsStillWhileCorkedAndMovesOnOnceUncorked) {
    openAndFeed();
    playUntil(kRate / 10);
    audio_.setCorked(true);
    EXPECT_FALSE(audio_.playing());
    // Once the cork has reached the server (two reads 50 ms apart agree), nothing moves.
    std::int64_t corked = audio_.heard();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(50ms);
        const std::int64_t now = audio_.heard();
        if (now == corked) break;
        corked = now;
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(audio_.heard(), corked);
    audio_.setCorked(false);
    playUntil(corked);
}

TEST_F(PulseOutput, WhenTheServerGoesAwayNothingIsHeardQueuedOrTaken) {
    openAndFeed();
    playUntil(kRate / 10);
    stopServer();
    for (int i = 0; i < 300 && audio_.failure().empty(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_NE(audio_.failure().find("went away"), std::string::npos) << audio_.failure();
    EXPECT_FALSE(audio_.playing());
    const std::int64_t then = audio_.heard();
    std::this_thread::sleep_for(200ms); // writes go on meanwhile and must not block
    EXPECT_EQ(audio_.heard(), then);
    EXPECT_EQ(audio_.queued(), 0);
    EXPECT_EQ(audio_.room(), 0);
    const std::int16_t frame[2] = {};
    EXPECT_EQ(audio_.write(frame, 1), 0u);
}

TEST_F(PulseOutput, TakesNoMoreThanTheServersBufferHasRoomFor) {
    ASSERT_TRUE(audio_.available()) << audio_.failure();
    ASSERT_TRUE(audio_.open({kRate, 2, 2})) << audio_.failure();
    // A second at once: the server's buffer takes about its own length.
    std::vector<std::int16_t> second(kRate * 2);
    const std::size_t taken = audio_.write(second.data(), kRate);
    EXPECT_GE(taken, static_cast<std::size_t>(audio_.startLead() / 2));
    EXPECT_LE(taken, static_cast<std::size_t>(audio_.startLead() + kRate / 20));
    EXPECT_LE(audio_.room(), static_cast<std::int64_t>(audio_.startLead() + kRate / 20 - taken));
}

TEST(PulseOutputWithoutServer, IsNotAvailableAndSaysWhy) {
    setenv("PULSE_SERVER", "unix:/nonexistent/ruxintro-test-socket", 1);
    host::pulse::PulseStream audio("ruxintro-test");
    EXPECT_FALSE(audio.available());
    EXPECT_FALSE(audio.failure().empty());
    EXPECT_FALSE(audio.open({kRate, 2, 2}));
    unsetenv("PULSE_SERVER");
}

} // namespace
