// The window's SDL audio output, on SDL's dummy driver.
#include <host/sdl/audio.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

TEST(SdlAudio, TheDummyDriverPlaysAsADeviceOnTheWallClock) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::sdl::SdlDevice a;
    ASSERT_TRUE(a.available());
    ASSERT_TRUE(a.open({13000, 1, 1}));
    EXPECT_EQ(a.startLead(), 520); // 40 ms
    std::vector<std::uint8_t> sound(13000, 0x90);
    // It holds the lead and 100 ms more; what does not fit is not taken.
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(a.write(sound.data(), sound.size()), 1820u);
    EXPECT_TRUE(a.playing());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The frame heard moves with the wall clock: 13 frames a millisecond.
    EXPECT_GE(a.heard(), 650);
    EXPECT_LE(a.heard(), static_cast<std::int64_t>(seconds * 13000) + 1);
    EXPECT_EQ(a.queued(), 1820 - a.heard());
    a.close();
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
