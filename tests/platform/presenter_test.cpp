// The clock paced by the sound device and the presenter, on a virtual wall clock with a
// device clocked by it: without a device the time follows the wall; with one it runs a lead
// ahead of what is heard and no further, whatever the device's own rate, and each picture goes
// up whole at the moment the sound of its retrace is heard; a device that stops holds the time
// back only for a moment, and once it plays again the pictures are back on its sound.
#include <host/clocked_audio.h>
#include <host/headless.h>
#include <host/paced_clock.h>
#include <host/presenter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kT = 0.01; // a retrace every 10 ms, to keep the figures plain
constexpr int kRate = 10000;
constexpr std::size_t kStep = kRate / 100; // the writer's step: 10 ms

// A screen that notes when each picture went up and which retrace handed it over.
class NotingScreen final : public host::Video {
  public:
    explicit NotingScreen(const host::Clock &wall) : wall_(wall) {}
    struct Shown {
        double wall;
        std::int64_t retrace;
        std::uint8_t pixel;
        std::int64_t heard; // the device's frame heard as it went up
    };
    std::vector<Shown> shown;
    const host::SoundDevice *device = nullptr;
    void show(const host::Picture &f, std::int64_t retrace, double) override {
        shown.push_back({wall_.now(), retrace, f.pixels[0], device ? device->heard() : -1});
    }
    void textMode() override {}

  private:
    const host::Clock &wall_;
};

class Paced : public testing::Test {
  protected:
    // A device with `lead` seconds of lead, 100 ms of room beyond it, at `speed`.
    void makeDevice(double lead, double speed = 1.0) {
        device = std::make_unique<host::ClockedAudio>(wall, lead, lead + 0.1, speed);
        screen.device = device.get();
        clock = std::make_unique<host::PacedClock>(*device, wall);
        presenter = std::make_unique<host::Presenter>(screen, *clock);
    }
    // Opens the output and writes its lead of silence, then a step every 10 ms of the paced
    // clock, as the sound kit's routine does.
    void startSound() {
        host::SoundDevice &out = clock->audio();
        ASSERT_TRUE(out.open({kRate, 1, 1}));
        std::vector<std::uint8_t> lead(static_cast<std::size_t>(out.startLead()), 0x80);
        ASSERT_EQ(out.write(lead.data(), lead.size()), lead.size());
        step.assign(kStep, 0x80);
        clock->addTimer(0.01, [this] {
            given += kStep;
            taken += clock->audio().write(step.data(), kStep);
        });
    }
    // The program's retrace wait: sleeps until retrace k, whose picture it then hands over.
    void retrace(std::int64_t k) {
        clock->sleepUntil(static_cast<double>(k) * kT);
        soundOf[k] = clock->soundFrameOf(clock->now()).value_or(-1);
        pixel = static_cast<std::uint8_t>(k);
        presenter->show({&pixel, 1, 1, dac}, k, clock->now());
    }
    // Runs retraces first..last, checking the device's queue at each against the lead.
    void retraces(std::int64_t first, std::int64_t last) {
        const std::int64_t lead = device->startLead();
        for (std::int64_t k = first; k <= last; ++k) {
            retrace(k);
            ASSERT_LE(device->queued(), lead) << "retrace " << k;
            ASSERT_GE(device->queued(), lead - static_cast<std::int64_t>(kStep) - 1)
                << "retrace " << k;
        }
    }

    host::VirtualClock wall;
    NotingScreen screen{wall};
    std::unique_ptr<host::ClockedAudio> device;
    std::unique_ptr<host::PacedClock> clock;
    std::unique_ptr<host::Presenter> presenter;
    std::vector<std::uint8_t> step;
    std::size_t given = 0, taken = 0;
    std::map<std::int64_t, std::int64_t> soundOf; // the frame of each retrace's sound
    std::uint8_t pixel = 0;
    std::uint8_t dac[768] = {};
};

TEST_F(Paced, WithoutSoundTheTimeFollowsTheWallAndEachPictureGoesUpAsItComes) {
    makeDevice(0.06);
    std::vector<double> ticks;
    clock->addTimer(0.25, [&] { ticks.push_back(wall.now()); });
    for (std::int64_t k = 1; k <= 100; ++k) retrace(k);
    EXPECT_DOUBLE_EQ(wall.now(), 1.0);
    EXPECT_EQ(ticks, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    ASSERT_EQ(screen.shown.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_DOUBLE_EQ(screen.shown[i].wall, (i + 1) * kT);
}

// Each picture of retrace k goes up when frame lead + k x kT x kRate of the sound is heard:
// on a device of speed s started at wall time 0, at that frame / (kRate x s).
void expectEachPictureOnItsSound(const std::vector<NotingScreen::Shown> &shown, std::int64_t first,
                                 std::int64_t last, double lead, double speed) {
    ASSERT_GE(shown.size(), static_cast<std::size_t>(last - first + 1));
    std::size_t i = 0;
    while (i < shown.size() && shown[i].retrace < first) ++i;
    for (std::int64_t k = first; k <= last; ++k, ++i) {
        ASSERT_LT(i, shown.size());
        ASSERT_EQ(shown[i].retrace, k) << "a picture unshown or out of order";
        EXPECT_EQ(shown[i].pixel, static_cast<std::uint8_t>(k));
        const double frame = lead * kRate + static_cast<double>(k) * kT * kRate;
        EXPECT_NEAR(shown[i].wall, frame / (kRate * speed), 1.5 / kRate) << "retrace " << k;
    }
}

// A device that holds `lead` seconds, playing at `speed` times its rate by the wall clock.
struct DeviceCase {
    double lead, speed;
};

void PrintTo(const DeviceCase &c, std::ostream *os) {
    *os << c.lead * 1000 << " ms at " << c.speed;
}

class PacedDevice : public Paced, public testing::WithParamInterface<DeviceCase> {};

TEST_P(PacedDevice, TheTimeRunsALeadAheadOfTheSoundAndEachPictureGoesUpWhenItsSoundIsHeard) {
    const auto [lead, speed] = GetParam();
    makeDevice(lead, speed);
    startSound();
    retraces(1, 6000); // a minute
    // What is heard now is the sound of the time a lead ago.
    const double heardTime = static_cast<double>(device->heard()) / kRate - lead;
    EXPECT_NEAR(clock->now() - heardTime, lead, 1.5 * kStep / kRate);
    expectEachPictureOnItsSound(screen.shown, 1, 5990 - static_cast<int>(lead / kT), lead, speed);
    EXPECT_EQ(taken, given); // the writer never met a full device
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PacedDevice,
    testing::Values(DeviceCase{0.02, 1}, DeviceCase{0.06, 1}, DeviceCase{0.2, 1},
                    DeviceCase{0.06, 1.0005}, DeviceCase{0.06, 0.9995}),
    [](const testing::TestParamInfo<DeviceCase> &p) {
        const char *pace = p.param.speed > 1 ? "Fast" : p.param.speed < 1 ? "Slow" : "";
        return std::to_string(static_cast<int>(p.param.lead * 1000)) + "ms" + pace;
    });

TEST_F(Paced, APausedDeviceHoldsTheTimeBackAMomentAndOncePlayingThePicturesAreOnItsSoundAgain) {
    makeDevice(0.06);
    startSound();
    retraces(1, 200);
    device->setPaused(true);
    const double pausedAt = wall.now();
    const double timeAt = clock->now();
    for (std::int64_t k = 201; k <= 500; ++k) retrace(k);
    // The time stood still for a moment, then went on with the wall, from where it was.
    const double held = (wall.now() - pausedAt) - (clock->now() - timeAt);
    EXPECT_GE(held, host::PacedClock::kStall - kT);
    EXPECT_LE(held, host::PacedClock::kStall + 2 * kT);
    EXPECT_FALSE(clock->paced());
    // Meanwhile each picture went up as it came, and the device took no more than its room.
    ASSERT_FALSE(screen.shown.empty());
    EXPECT_EQ(screen.shown.back().retrace, 500);
    EXPECT_DOUBLE_EQ(screen.shown.back().wall, wall.now());
    EXPECT_LE(device->queued(), static_cast<std::int64_t>(0.16 * kRate));
    EXPECT_LT(taken, given);
    // Playing again: within a second each picture goes up when its sound is heard.
    device->setPaused(false);
    const double resumedAt = wall.now();
    const std::size_t before = screen.shown.size();
    for (std::int64_t k = 501; k <= 800; ++k) retrace(k);
    EXPECT_TRUE(clock->paced());
    std::size_t checked = 0;
    for (std::size_t i = before; i < screen.shown.size(); ++i) {
        const NotingScreen::Shown &s = screen.shown[i];
        if (s.wall < resumedAt + 1.0) continue;
        ASSERT_EQ(s.retrace, screen.shown[i - 1].retrace + 1) << "a picture unshown";
        EXPECT_GE(s.heard, soundOf[s.retrace]) << "early: retrace " << s.retrace;
        EXPECT_LE(s.heard, soundOf[s.retrace] + 1) << "late: retrace " << s.retrace;
        ++checked;
    }
    EXPECT_GT(checked, 100u);
    EXPECT_LE(device->queued(), device->startLead());
}

TEST_F(Paced, ADeviceThatNeverPlaysHoldsTheTimeBackOnlyAMoment) {
    makeDevice(0.06);
    startSound();
    device->setPaused(true); // the lead is in, and stays there
    for (std::int64_t k = 1; k <= 100; ++k) retrace(k);
    EXPECT_NEAR(wall.now() - clock->now(), host::PacedClock::kStall, 1e-6);
    ASSERT_EQ(screen.shown.size(), 100u);
    EXPECT_DOUBLE_EQ(screen.shown.back().wall, wall.now());
}

TEST_F(Paced, ClosingTheOutputPutsUpTheNewestKeptPicture) {
    makeDevice(0.2);
    startSound();
    retraces(1, 50);
    ASSERT_GT(presenter->kept(), 10u);
    const std::size_t before = screen.shown.size();
    clock->audio().close();
    EXPECT_EQ(presenter->kept(), 0u);
    ASSERT_EQ(screen.shown.size(), before + 1);
    EXPECT_EQ(screen.shown.back().retrace, 50);
    EXPECT_FALSE(clock->paced());
}

} // namespace
