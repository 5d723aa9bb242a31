// The sound kit on the clock its sound device paces, the device's clock 500 parts per million
// fast or slow against the machine's, for an hour of sound: the device holds its lead within
// one step of the routine all the while, and takes every frame the kit mixes, each once.
#include "fake_host.h"

#include <host/clocked_audio.h>
#include <host/paced_clock.h>
#include <sound/kit.h>

namespace {

using namespace sound_test;

constexpr double kRetrace = 800.0 * 449.0 / 25175000.0;
constexpr double kStep = 11931.0 / 1193182.0 * 13000; // frames a call of the routine mixes
constexpr double kLead = 0.06;

// A machine whose clock the sound device paces, on a virtual wall clock.
class PacedHost final : public host::Host {
  public:
    PacedHost(double speed, double capacity) : device(wall, kLead, capacity, speed) {}
    host::Clock &clock() override { return clock_; }
    host::Input &input() override { return input_; }
    host::Video &video() override { return video_; }
    host::SoundDevice &audio() override { return clock_.audio(); }

    host::VirtualClock wall;
    host::ClockedAudio device;
    std::int64_t taken = 0; // frames the device has been handed

  private:
    host::PacedClock clock_{device, wall};
    host::NoInput input_;
    host::NoVideo video_;
};

class Pacing : public testing::TestWithParam<double> {
  protected:
    void SetUp() override { installHost(kLead + 0.1); }
    void installHost(double capacity) {
        auto h = std::make_unique<PacedHost>(GetParam(), capacity);
        paced = h.get();
        paced->device.setConsumer([this](const void *, std::size_t bytes) {
            paced->taken += static_cast<std::int64_t>(bytes / 4);
        });
        host::install(std::move(h));
        sound::reset();
    }
    void TearDown() override {
        stopKit();
        host::install(nullptr);
    }
    PacedHost *paced = nullptr;
};

TEST_P(Pacing, AnHourOfSoundKeepsTheLeadWithinAStepAndEveryFrameOnce) {
    ASSERT_TRUE(startKit(ID_SB16)); // 16-bit stereo: four bytes a frame
    const auto lead = static_cast<double>(paced->device.startLead());
    host::Clock &clock = host::current().clock();
    double lowest = lead, highest = 0;
    // The program's loop: a retrace after another, for an hour of the paced clock.
    for (std::int64_t k = 1; k * kRetrace < 3600; ++k) {
        clock.sleepUntil(static_cast<double>(k) * kRetrace);
        const auto queued = static_cast<double>(paced->device.queued());
        lowest = std::min(lowest, queued);
        highest = std::max(highest, queued);
    }
    EXPECT_LE(highest, lead);
    EXPECT_GE(lowest, lead - kStep - 1);
    // Every frame mixed went to the device, none dropped, none twice: the lead and a step
    // for each call of the routine in the hour.
    const sound::Output &o = *sound::current().mixer.output;
    EXPECT_EQ(o.dropped, 0);
    EXPECT_EQ(paced->taken, o.framesOut);
    EXPECT_NEAR(static_cast<double>(o.framesOut), lead + clock.now() * 13000, kStep + 1);
    // And the device's own clock set the pace: an hour of its sound took an hour of its time.
    EXPECT_NEAR(paced->wall.now() * GetParam(), clock.now(), 0.2);
}

// As a sound server does: it holds no more than the lead, and makes room a request of 15 ms
// at a time, so that it often has less room than the lead leaves. The time waits for the
// room: no frame is mixed that it cannot take.
TEST_P(Pacing, ADeviceThatMakesRoomARequestAtATimeIsNeverWrittenPast) {
    installHost(kLead);
    paced->device.setRoomBlock(195);
    ASSERT_TRUE(startKit(ID_SB16));
    host::Clock &clock = host::current().clock();
    clock.sleepUntil(600);
    const sound::Output &o = *sound::current().mixer.output;
    EXPECT_EQ(o.dropped, 0);
    EXPECT_EQ(paced->taken, o.framesOut);
    EXPECT_NEAR(paced->wall.now() * GetParam(), clock.now(), 0.1);
}

TEST_P(Pacing, TheSoundWrittenIsHeardToItsEndBeforeTheOutputCloses) {
    ASSERT_TRUE(startKit(ID_SB16));
    host::Clock &clock = host::current().clock();
    clock.sleepUntil(1.0);
    const double held = static_cast<double>(paced->device.queued()) / 13000;
    ASSERT_GT(held, kLead / 2);
    const double before = paced->wall.now();
    ampClose();
    mcpClose(); // plays out what the device holds, then closes it
    EXPECT_NEAR(paced->wall.now() - before, held / GetParam(), 0.006);
}

INSTANTIATE_TEST_SUITE_P(DeviceClocks, Pacing, testing::Values(1.0005, 0.9995),
                         [](const testing::TestParamInfo<double> &p) {
                             return p.param > 1 ? std::string("Fast") : std::string("Slow");
                         });

} // namespace
