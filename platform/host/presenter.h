// The screen of a machine whose sound is heard later than the program writes it: each
// picture handed over at a retrace is kept until the sound of that retrace is heard, and then
// goes up whole, so that a larger sound buffer delays the whole picture and never a part of
// it. The moment comes from the paced clock: the frame of the sound of the retrace, and when
// the device will play it. While the clock is not paced by the device, each picture goes up
// as it comes.
#pragma once

#include <host/host.h>
#include <host/paced_clock.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace host {

// A screen that puts each picture up when its sound is heard.
class Presenter final : public Video, public Waiter {
  public:
    // Presents on `screen` at the moments `clock` gives; registers with its waits.
    Presenter(Video &screen, PacedClock &clock);
    ~Presenter() override;

    // Keeps the picture for the moment its retrace's sound is heard, or puts it up now.
    void show(const Picture &picture, std::int64_t retrace, double at) override;
    // Drops what is kept; the screen goes to text mode.
    void textMode() override;

    // When the oldest kept picture is due to start going up.
    std::optional<double> nextDue() override;
    // Puts up the newest picture whose moment has come by wall time `now` (all of them
    // while the clock is not paced), dropping the older ones, which came too late.
    void runDue(double now) override;

    // How many pictures wait now for their sound to be heard.
    std::size_t kept() const { return kept_.size(); }

  private:
    struct Kept {
        std::vector<std::uint8_t> pixels;
        std::array<std::uint8_t, 768> dac{};
        int width = 0, height = 0;
        std::int64_t retrace = 0;
        double at = 0;
        std::int64_t soundFrame = 0; // its retrace's sound: it goes up when that is heard
    };
    // When `k` is to go up, on the wall clock; none while its moment is unknown.
    std::optional<double> dueOf(const Kept &k) const;
    void present(const Picture &picture, std::int64_t retrace, double at);
    void present(const Kept &k);
    // Hands the oldest kept picture's buffers back for reuse.
    void dropOldest();

    Video &screen_;
    PacedClock &clock_;
    std::deque<Kept> kept_;
    std::vector<Kept> spare_; // buffers of pictures gone up, for the next ones
    double presentCost_ = 0;  // wall seconds a present takes, on average
};

} // namespace host
