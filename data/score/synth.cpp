// Instrument synthesis for the score. All randomness comes from one fixed-seed generator of
// our own, so the samples (and so the module file) are the same on every build.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace score {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;
constexpr int kRate = 22050;

// xorshift32 with a uniform double in [-1, 1).
class Noise {
  public:
    explicit Noise(uint32_t seed) : s_(seed) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_ / 2147483648.0 - 1.0;
    }

  private:
    uint32_t s_;
};

// One-pole low-pass and high-pass filters.
struct LowPass {
    double a, y = 0;
    LowPass(double cutoff, double rate) : a(1 - std::exp(-2 * kPi * cutoff / rate)) {}
    double operator()(double x) { return y += a * (x - y); }
};
struct HighPass {
    LowPass lp;
    HighPass(double cutoff, double rate) : lp(cutoff, rate) {}
    double operator()(double x) { return x - lp(x); }
};

// Removes the mean, scales to `peak` of full scale and quantizes to 8-bit unsigned.
std::vector<uint8_t> toBytes(std::vector<double> x, double peak = 0.97) {
    double mean = 0;
    for (double v : x) mean += v;
    mean /= double(x.size());
    double top = 1e-9;
    for (double &v : x) top = std::max(top, std::fabs(v -= mean));
    std::vector<uint8_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = uint8_t(std::clamp(128 + std::lround(x[i] / top * peak * 127), 1L, 255L));
    return out;
}

// A sustained tone of `voices` detuned oscillators: in the loop of period x cycles samples,
// voice v runs cycles + v - voices/2 cycles, each harmonic a whole number of times, so the
// loop joins seamlessly. `level(h, t)` gives harmonic h's amplitude at time t (seconds);
// it must be constant from `attack` samples on, where the loop starts.
Sound loopedTone(const char *name, int period, int cycles, int voices, int harmonics,
                 const std::function<double(int, double)> &level, int attack) {
    const int loop = period * cycles;
    std::vector<double> x(size_t(attack + loop), 0.0);
    Noise phases(0x5EED0001u + uint32_t(period));
    for (int v = 0; v < voices; ++v) {
        const int voiceCycles = cycles + v - voices / 2;
        for (int h = 1; h <= harmonics; ++h) {
            const double step = 2 * kPi * double(voiceCycles) * h / loop;
            const double phase = kPi * phases.next();
            for (size_t i = 0; i < x.size(); ++i) {
                const double t = double(i) / kRate;
                x[i] += level(h, t) * std::sin(step * double(i) + phase);
            }
        }
    }
    Sound s;
    s.name = name;
    s.bytes = toBytes(std::move(x));
    // The loop's nominal pitch is `cycles` cycles per loop; note 60 plays it as middle C.
    s.rate = uint16_t(std::lround(kMiddleC * period));
    s.loopStart = uint32_t(attack);
    s.loopEnd = uint32_t(attack + loop);
    return s;
}

} // namespace

Sound snareDrum() {
    const int n = int(0.32 * kRate);
    std::vector<double> x(static_cast<size_t>(n));
    Noise noise(0xC0FFEE01u);
    HighPass hp(1800, kRate);
    LowPass lp(9000, kRate);
    double bodyPhase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The drum head: a low mode that sags slightly in pitch as the hit dies.
        const double f = 190 * (1 + 0.25 * std::exp(-t / 0.01));
        bodyPhase += 2 * kPi * f / kRate;
        const double body = std::sin(bodyPhase) * std::exp(-t / 0.035) +
                            0.5 * std::sin(bodyPhase * 1.72) * std::exp(-t / 0.025);
        // The snares: bright noise with a longer tail.
        const double rattle = lp(hp(noise.next())) * std::exp(-t / 0.075);
        const double attack = std::min(1.0, t / 0.0008);
        x[size_t(i)] = attack * (0.55 * body + 1.1 * rattle);
    }
    return {"Snare drum", toBytes(std::move(x)), kRate, 0, 0};
}

Sound timpani() {
    // Partials of a kettle drum relative to its pitch, with amplitudes and decay times.
    struct Partial {
        double ratio, level, decay;
    };
    constexpr Partial partials[] = {
        {1.00, 1.00, 0.95}, {1.50, 0.45, 0.55}, {1.98, 0.28, 0.38},
        {2.44, 0.14, 0.26}, {2.94, 0.08, 0.20}, {0.52, 0.20, 0.30},
    };
    // The sample sounds C3, so at twice the sampling rate note 60 plays middle C.
    const double pitch = kMiddleC / 2;
    const int n = int(1.5 * kRate);
    std::vector<double> x(size_t(n), 0.0);
    for (const Partial &p : partials) {
        double phase = 0;
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            // The head's pitch settles just after the stroke.
            phase += 2 * kPi * pitch * p.ratio * (1 + 0.03 * std::exp(-t / 0.04)) / kRate;
            x[size_t(i)] += p.level * std::sin(phase) * std::exp(-t / p.decay);
        }
    }
    Noise noise(0x7111A001u);
    LowPass thump(600, kRate);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        x[size_t(i)] += 1.2 * thump(noise.next()) * std::exp(-t / 0.015);
        x[size_t(i)] *= std::min(1.0, t / 0.002);
    }
    return {"Timpani", toBytes(std::move(x)), uint16_t(2 * kRate), 0, 0};
}

Sound crashCymbal() {
    const int n = int(1.9 * kRate);
    std::vector<double> x(size_t(n), 0.0);
    Noise noise(0xC4A5F001u);
    HighPass hp1(3000, kRate), hp2(3000, kRate);
    // A handful of inharmonic bell modes give the shimmer.
    double modes[12], phase[12] = {};
    for (double &m : modes) m = 2500 + 4500 * (noise.next() + 1) / 2;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double shimmer = 0;
        for (int m = 0; m < 12; ++m) {
            phase[m] += 2 * kPi * modes[m] / kRate;
            shimmer += std::sin(phase[m]);
        }
        const double decay = std::exp(-t / 0.55);
        const double wash = hp2(hp1(noise.next()));
        x[size_t(i)] = std::min(1.0, t / 0.003) * decay * (wash + 0.02 * shimmer) +
                       0.6 * wash * std::exp(-t / 0.05);
    }
    return {"Crash cymbal", toBytes(std::move(x)), kRate, 0, 0};
}

Sound bassStrings() {
    // Sounds C3 (period 168), played down to D2; dark, with a quick bow attack.
    constexpr int attack = int(0.03 * kRate);
    return loopedTone(
        "Low strings", 168, 120, 3, 24,
        [](int h, double t) {
            const double bright = std::exp(-h / 6.0) / h;
            return bright * std::min(1.0, t * kRate / attack);
        },
        attack);
}

Sound stringPad() {
    // Sounds C4 (period 84); three voices about 7 cents apart, a slow bowed swell.
    constexpr int attack = int(0.22 * kRate);
    return loopedTone(
        "Strings", 84, 240, 3, 30,
        [](int h, double t) {
            const double warm = (1.0 / h) / (1 + std::pow(h / 7.0, 2));
            const double a = std::min(1.0, t * kRate / attack);
            return warm * a * a;
        },
        attack);
}

Sound brass() {
    // Sounds C5 (period 42); the upper harmonics open up after the onset, with a slight
    // overshoot of loudness: the blare of a section's attack.
    constexpr int attack = int(0.07 * kRate);
    return loopedTone(
        "Brass", 42, 300, 2, 18,
        [](int h, double t) {
            const double steady = std::pow(h, 0.4) * std::exp(-h / 3.2);
            const double u = std::min(1.0, t * kRate / attack);
            const double open = std::pow(u, 0.5 * h);
            const double swell = u < 1 ? std::sin(u * kPi / 2) * (1 + 0.25 * std::sin(u * kPi)) : 1;
            return steady * open * swell;
        },
        attack);
}

} // namespace score
