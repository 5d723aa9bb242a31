// What the tests of the window's sound outputs share: a thread that writes to an output as the
// player's routine does, and a wait for the frame heard to move on.
#pragma once

#include <host/host.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace output_test {

constexpr int kRate = 13000;

// Writes the output's lead of silence, then 10 ms of 16-bit stereo sound every 10 ms from a
// thread of its own, until it is destroyed.
class Feeder {
  public:
    explicit Feeder(host::SoundDevice &out) : out_(out) {
        std::vector<std::int16_t> lead(static_cast<std::size_t>(out_.startLead()) * 2);
        written_ = static_cast<std::int64_t>(out_.write(lead.data(), lead.size() / 2));
        thread_ = std::thread([this] {
            std::vector<std::int16_t> step(kRate / 100 * 2);
            auto next = std::chrono::steady_clock::now();
            while (feeding_) {
                written_ += static_cast<std::int64_t>(out_.write(step.data(), step.size() / 2));
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~Feeder() {
        feeding_ = false;
        thread_.join();
    }
    Feeder(const Feeder &) = delete;
    Feeder &operator=(const Feeder &) = delete;
    // Frames the output has taken from it.
    std::int64_t written() const { return written_; }

  private:
    host::SoundDevice &out_;
    std::atomic<bool> feeding_{true};
    std::atomic<std::int64_t> written_{0};
    std::thread thread_;
};

// Waits up to `seconds` until the frame heard has moved past `frames`; whether it has.
inline bool heardPast(const host::SoundDevice &a, std::int64_t frames, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (a.heard() <= frames && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return a.heard() > frames;
}

} // namespace output_test
