// The window's presenter on the virtual clock: without a time zero every picture goes up as
// it comes; with one, each picture is drawn from the sound one retrace before its point on
// the sound's grid of retraces and goes up when that point is heard.
#include <host/headless.h>
#include <host/sdl/presenter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kT = 0.01; // a retrace every 10 ms, to keep the figures plain
constexpr int kRate = 10000;

// A screen that notes when each picture went up and which retrace handed it over.
class NotingScreen final : public host::Video {
  public:
    explicit NotingScreen(const host::Clock &clock) : clock_(clock) {}
    struct Shown {
        double at;
        std::int64_t retrace;
        std::uint8_t pixel;
    };
    std::vector<Shown> shown;
    void show(const host::Frame &f, std::int64_t retrace, double) override {
        shown.push_back({clock_.now(), retrace, f.pixels[0]});
    }
    void textMode() override {}

  private:
    const host::Clock &clock_;
};

class PresenterTest : public testing::Test {
  protected:
    // The program's retrace wait: sleeps (presenting what falls due) until retrace k, whose
    // picture it then hands over.
    void retrace(std::int64_t k) {
        presenter.presentBefore(static_cast<double>(k) * kT, clock);
        clock.sleepUntil(static_cast<double>(k) * kT);
        pixel = static_cast<std::uint8_t>(k);
        presenter.show({&pixel, 1, 1, dac}, k, static_cast<double>(k) * kT);
    }
    host::VirtualClock clock;
    NotingScreen screen{clock};
    host::sdl::Presenter presenter{screen, clock};
    std::uint8_t pixel = 0;
    std::uint8_t dac[768] = {};
};

TEST_F(PresenterTest, WithoutATimeZeroEachPictureGoesUpAsItComes) {
    for (std::int64_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(presenter.drawnFrom(1234, true, kRate), 1234);
        retrace(k);
    }
    ASSERT_EQ(screen.shown.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(screen.shown[i].at, (i + 1) * kT);
}

TEST_F(PresenterTest, APictureIsDrawnOneRetraceBeforeItsGridPointAndGoesUpWhenThatIsHeard) {
    for (std::int64_t k = 1; k <= 3; ++k) retrace(k); // the period is known from here on
    const std::int64_t zero = 500;
    presenter.setTimeZero(zero);
    // Now (30 ms) the sound is 37 ms past its time zero; at the next retrace (40 ms) it will
    // be 47 ms past it: the next grid point heard is 50 ms, 3 ms after that retrace.
    const std::int64_t heard = zero + 370;
    const std::int64_t from = presenter.drawnFrom(heard, true, kRate);
    EXPECT_EQ(from, zero + 400); // the grid point one retrace before, 40 ms
    EXPECT_EQ(presenter.drawnFrom(heard + 5, true, kRate), from); // the same picture
    retrace(4);
    ASSERT_EQ(screen.shown.size(), 3u); // kept until its moment
    retrace(5);                         // drawn without asking the sound: it goes up at its retrace
    ASSERT_EQ(screen.shown.size(), 5u);
    EXPECT_NEAR(screen.shown[3].at, 0.043, 1e-9);
    EXPECT_EQ(screen.shown[3].retrace, 4);
    EXPECT_EQ(screen.shown[3].pixel, 4);
}

TEST_F(PresenterTest, AWobbleOfTheSoundAtAGridPointNeitherSkipsNorRepeatsAPoint) {
    for (std::int64_t k = 1; k <= 3; ++k) retrace(k);
    presenter.setTimeZero(0);
    // The grid points fall just after the retraces: 0.2 ms after, then, by a wobble of the
    // sound's reports, 0.3 ms before, then 0.2 ms after again.
    const double wobble[] = {-0.0002, 0.0003, -0.0002};
    std::vector<std::int64_t> from;
    for (int i = 0; i < 3; ++i) {
        const double at = (4 + i) * kT + wobble[i]; // heard at the next retrace
        const double heard = (at - (clock.now() + kT) + clock.now()) * kRate;
        from.push_back(
            presenter.drawnFrom(static_cast<std::int64_t>(std::llround(heard)), true, kRate));
        retrace(4 + i);
    }
    // One grid point a picture, each drawn from the point before it.
    EXPECT_EQ(from, (std::vector<std::int64_t>{300, 400, 500}));
}

TEST_F(PresenterTest, TheGridKeepsTheRetracesOwnPeriodHoweverLateTheyAreShown) {
    // The first retrace is handed over 0.9 ms late, the thousandth on time.
    clock.sleepUntil(kT + 0.0009);
    presenter.show({&pixel, 1, 1, dac}, 1, kT);
    for (std::int64_t k = 2; k <= 1000; ++k) retrace(k);
    presenter.setTimeZero(0);
    // Heard at the next retrace: just past grid point 1001, so the picture goes with point
    // 1002 and is drawn from point 1001, 10.01 s from time zero to the frame.
    EXPECT_EQ(presenter.drawnFrom(static_cast<std::int64_t>(1000.2 * kT * kRate), true, kRate),
              1001 * static_cast<std::int64_t>(kT * kRate));
}

TEST_F(PresenterTest, WhileTheSoundStandsStillThePictureGoesUpAtOnce) {
    for (std::int64_t k = 1; k <= 3; ++k) retrace(k);
    presenter.setTimeZero(0);
    EXPECT_EQ(presenter.drawnFrom(470, false, kRate), 300); // grid point 40 ms, less one
    retrace(4);
    ASSERT_EQ(screen.shown.size(), 4u);
    EXPECT_DOUBLE_EQ(screen.shown[3].at, 4 * kT);
}

TEST_F(PresenterTest, APictureStillKeptAtTheNextRetraceGoesUpBeforeTheNewOne) {
    for (std::int64_t k = 1; k <= 3; ++k) retrace(k);
    presenter.setTimeZero(0);
    presenter.drawnFrom(301, true, kRate);          // due at 49.9 ms
    presenter.show({&pixel, 1, 1, dac}, 4, 4 * kT); // handed over without a wait after it
    presenter.show({&pixel, 1, 1, dac}, 5, 5 * kT);
    ASSERT_EQ(screen.shown.size(), 5u);
    EXPECT_EQ(screen.shown[3].retrace, 4);
    EXPECT_EQ(screen.shown[4].retrace, 5);
}

} // namespace
