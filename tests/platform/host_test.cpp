// The host seam: the Mode X layer shows its pages through the host's video sink at the
// host's retraces, the DOS layer takes its keys and its text mode from the host, and the
// headless sound output takes what is written to it.
#include <dos/dos.h>
#include <host/headless.h>
#include <host/wall_clock.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// A machine whose screen and keyboard the test watches and drives.
class FakeHost final : public host::Host {
  public:
    // Show keeps one pixel and one colour level of each picture, enough to tell page 1 from page 0
    // and to see that the DAC came along.
    struct Shown {
        std::int64_t retrace;
        double time;
        std::uint8_t firstPixel, firstRed;
    };
    std::vector<Shown> shown;
    std::vector<std::uint16_t> pressed; // handed over at the next poll
    int polls = 0, textModes = 0;

    host::Clock &clock() override { return clock_; }
    host::Input &input() override { return input_; }
    host::Video &video() override { return video_; }
    host::SoundDevice &audio() override { return audio_; }

  private:
    struct Input final : host::Input {
        FakeHost &h;
        explicit Input(FakeHost &o) : h(o) {}
        // Hands over the whole list whatever the sink makes of it, then forgets it, so a key the
        // DOS buffer had no room for does not come back at a later poll.
        void poll(const host::KeySink &sink) override {
            ++h.polls;
            for (auto w : h.pressed) sink(w);
            h.pressed.clear();
        }
    };
    struct Video final : host::Video {
        FakeHost &h;
        explicit Video(FakeHost &o) : h(o) {}
        // Reads the clock during the call, so the recorded time is where the clock stood when the
        // picture was shown; the period passed in is not looked at.
        void show(const host::Picture &f, std::int64_t retrace, double) override {
            h.shown.push_back({retrace, h.clock_.now(), f.pixels[0], f.dac[0]});
        }
        void textMode() override { ++h.textModes; }
    };
    // Declared before audio_, which is built with a reference to it; members are initialised in
    // this order.
    host::VirtualClock clock_;
    Input input_{*this};
    Video video_{*this};
    host::CapturedAudio audio_{clock_};
};

class HostSeam : public testing::Test {
  protected:
    // The raw pointer is taken before the move hands the host over, so the test can still watch it
    // but does not own it. The host goes in before the resets and the mode set, so that these
    // already run on the fake.
    void SetUp() override {
        auto h = std::make_unique<FakeHost>();
        fake = h.get();
        host::install(std::move(h));
        modex::reset();
        dos::reset();
        SET_VGA_MODEX(0, 320, 200, 4);
    }
    void TearDown() override { host::install(nullptr); }
    FakeHost *fake = nullptr;
};

TEST_F(HostSeam, EachRetraceShowsTheDisplayPageThroughTheDacAtItsMomentOfTheClock) {
    // Page 0 stays untouched, so a first pixel of 7 means page 1 was shown and 0 means page 0.
    modex::mutablePage(1)[0] = 7;
    SET_DAC_REGISTER(7, 1, 2, 3);
    SET_DAC_REGISTER(0, 9, 0, 0);
    SET_DISPLAY_PAGE(1);
    SYNC_DISPLAY();
    // Retraces 3 to 5 pass during this sleep without a picture, as nobody waits for them. The next
    // wait ends at 6, not at 3.
    host::current().clock().sleepUntil(5.5 * modex::kRetracePeriod); // time passes unseen
    SET_DISPLAY_PAGE(0);
    ASSERT_EQ(fake->shown.size(), 3u);
    EXPECT_EQ(fake->shown[0].retrace, 1);
    EXPECT_EQ(fake->shown[1].retrace, 2);
    EXPECT_EQ(fake->shown[2].retrace, 6); // the first retrace after the clock's 5.5 periods
    EXPECT_DOUBLE_EQ(fake->shown[2].time, 6 * modex::kRetracePeriod);
    EXPECT_EQ(fake->shown[0].firstPixel, 7);
    EXPECT_EQ(fake->shown[2].firstPixel, 0);
    // The level arrives as it was set, in DAC units: red of entry 0 is the first byte of the
    // table.
    EXPECT_EQ(fake->shown[0].firstRed, 9);
}

TEST_F(HostSeam, KeysComeFromTheHostWhenTheProgramLooksAndAFullBufferDropsTheRest) {
    EXPECT_EQ(bioskey(1), 0);
    EXPECT_GE(fake->polls, 1);
    // Seventeen words against room for fifteen: 0x1E61 to 0x1E6F stay, 0x1E70 and 0x1E71 are lost.
    for (int i = 0; i < 17; ++i) fake->pressed.push_back(static_cast<std::uint16_t>(0x1E61 + i));
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(dos::keysWaiting(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bioskey(0), 0x1E61 + i);
    EXPECT_EQ(bioskey(1), 0);
}

TEST_F(HostSeam, TextModeEndsTheHostsGraphicsOnce) {
    dos::setVideoMode(3);
    dos::setVideoMode(3);
    EXPECT_EQ(fake->textModes, 1);
    EXPECT_TRUE(dos::inTextMode());
}

TEST(HeadlessAudio, HandsEveryWriteToItsConsumerAndCountsItPlayed) {
    host::VirtualClock clock;
    host::CapturedAudio a(clock);
    std::vector<std::uint8_t> got;
    // The consumer's size is in bytes while write counts frames: 2 frames of 4 bytes arrive as 8.
    a.setConsumer([&](const void *d, std::size_t n) {
        got.insert(got.end(), static_cast<const std::uint8_t *>(d),
                   static_cast<const std::uint8_t *>(d) + n);
    });
    const std::uint8_t sound[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(a.write(sound, 2), 0u); // not open: dropped
    EXPECT_FALSE(a.open({13000, 3, 2}));
    // Moves the clock off zero, so that openedAt must have read it at the moment of opening.
    clock.sleepUntil(0.25);
    ASSERT_TRUE(a.open({13000, 2, 2}));
    EXPECT_EQ(a.openedAt(), 0.25);
    EXPECT_EQ(a.write(sound, 2), 2u);
    EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Both frames count as heard though the clock has not moved since the write.
    EXPECT_EQ(a.heard(), 2);
    EXPECT_EQ(a.queued(), 0);
    EXPECT_EQ(a.startLead(), 0);
}

TEST(VirtualClock, TimersTickAtTheirOwnMomentsInTimeOrderWhileTheClockJumps) {
    host::VirtualClock clock;
    std::vector<std::pair<char, double>> ticks;
    clock.sleepUntil(1.0);
    // Periods count from the moment of adding, here 1.0: this timer is due at 1.25, 1.5, 1.75 and
    // 2.0, the next one at 1.4 and 1.8. A tick due exactly at the end of the sleep still runs.
    const int a = clock.addTimer(0.25, [&] { ticks.push_back({'a', clock.now()}); });
    clock.addTimer(0.4, [&] { ticks.push_back({'b', clock.now()}); });
    clock.sleepUntil(2.0);
    EXPECT_EQ(ticks,
              (std::vector<std::pair<char, double>>{
                  {'a', 1.25}, {'b', 1.4}, {'a', 1.5}, {'a', 1.75}, {'b', 1.8}, {'a', 2.0}}));
    EXPECT_EQ(clock.now(), 2.0);
    clock.removeTimer(a);
    ticks.clear();
    // With the first timer gone, the other goes on in its own rhythm: 2.2 falls inside this sleep,
    // 2.6 after it.
    clock.sleepUntil(2.5);
    EXPECT_EQ(ticks, (std::vector<std::pair<char, double>>{{'b', 2.2}}));
}

TEST(WallClock, TimersTickOnTheirOwnThreadUntilRemoved) {
    host::WallClock clock;
    // Atomic because the timer's thread counts while this one reads.
    std::atomic<int> ticks{0};
    const int id = clock.addTimer(0.002, [&] { ++ticks; });
    // Gives a slow machine up to 500 waits of 2 ms, about a second, but stops as soon as five
    // ticks are in.
    for (int i = 0; i < 500 && ticks < 5; ++i) clock.sleepUntil(clock.now() + 0.002);
    clock.removeTimer(id);
    // Read after removeTimer has returned; the sleep below spans ten periods, in which a timer
    // still running would change the count.
    const int after = ticks;
    EXPECT_GE(after, 5);
    clock.sleepUntil(clock.now() + 0.02);
    EXPECT_EQ(ticks, after); // none once removed
}

} // namespace
