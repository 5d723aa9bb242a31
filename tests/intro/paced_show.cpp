// paced_show DATA_DIR LEAD_MS SPEED OUT: the whole show in-process on a machine whose clock a
// sound device paces, as the window's is, on a virtual wall clock: the device holds LEAD_MS
// of sound and plays SPEED seconds of it a second. For each picture that goes up, a line of
// OUT: the virtual time of its retrace, the wall time it went up, the frame of the device's
// sound heard then, the device's lead in frames, and the CRC-32s of its palette and pixels.
#include "RUXINTRO.H"

#include <host/clocked_audio.h>
#include <host/headless.h>
#include <host/paced_clock.h>
#include <host/presenter.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

std::uint32_t crc32Of(const std::uint8_t *data, std::size_t size) {
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

class NotingScreen final : public host::Video {
  public:
    NotingScreen(const host::Clock &wall, const host::SoundDevice &device, std::FILE *out)
        : wall_(wall), device_(device), out_(out) {}
    void show(const host::Picture &f, std::int64_t, double at) override {
        std::fprintf(out_, "%.6f\t%.9f\t%lld\t%lld\t%08x\t%08x\n", at, wall_.now(),
                     static_cast<long long>(device_.heard()),
                     static_cast<long long>(device_.startLead()), crc32Of(f.dac, 768),
                     crc32Of(f.pixels, static_cast<std::size_t>(f.width * f.height)));
    }
    void textMode() override {}

  private:
    const host::Clock &wall_;
    const host::SoundDevice &device_;
    std::FILE *out_;
};

class PacedHost final : public host::Host {
  public:
    PacedHost(double lead, double speed, std::FILE *out)
        : device_(wall_, lead, lead + 0.1, speed), screen_(wall_, device_, out) {}
    host::Clock &clock() override { return clock_; }
    host::Input &input() override { return input_; }
    host::Video &video() override { return presenter_; }
    host::SoundDevice &audio() override { return clock_.audio(); }

  private:
    host::VirtualClock wall_;
    host::ClockedAudio device_;
    NotingScreen screen_;
    host::PacedClock clock_{device_, wall_};
    host::Presenter presenter_{screen_, clock_};
    host::NoInput input_;
};

} // namespace

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: paced_show DATA_DIR LEAD_MS SPEED OUT\n");
        return 2;
    }
    std::FILE *out = std::fopen(argv[4], "w");
    if (!out) return 2;
    std::filesystem::current_path(argv[1]);
    host::install(std::make_unique<PacedHost>(std::atof(argv[2]) / 1000, std::atof(argv[3]), out));
    const int status = RuxMain();
    // The sound kit's exit routines play out what the device holds and close it, which puts
    // up the last picture.
    std::exit(status);
}
