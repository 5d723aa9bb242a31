// The song's samples are one period of a square, a saw and a sine, looped, and two struck
// sounds (noise and a falling sine) that ring out; its four patterns each give a few effects
// a channel of their own, over a bass line and a beat.
#include "tracker_song.h"

#include <cmath>
#include <cstring>
#include <string>

namespace trackersong {
namespace {

constexpr std::uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

enum { kSquare = 1, kSaw, kNoise, kSine, kKick };
enum { kLead, kPad, kDrums, kBass };

formats::ModSample sample(const char *name, std::vector<std::int8_t> bytes, bool loop, int volume) {
    formats::ModSample s;
    setName(s.name, name);
    s.words = static_cast<std::uint16_t>(bytes.size() / 2);
    s.volume = static_cast<std::uint8_t>(volume);
    s.loopStart = 0;
    s.loopWords = loop ? s.words : 1;
    s.bytes = std::move(bytes);
    return s;
}

std::vector<std::int8_t> wave(std::size_t n, double (*f)(double)) {
    std::vector<std::int8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::int8_t>(std::lround(100 * f(double(i) / double(n))));
    return v;
}

std::vector<std::int8_t> noise(std::size_t n) {
    std::vector<std::int8_t> v(n);
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        const double level = std::exp(-4.0 * double(i) / double(n));
        v[i] = static_cast<std::int8_t>(std::lround(level * (int(x >> 24) - 128) * 0.9));
    }
    return v;
}

std::vector<std::int8_t> kick(std::size_t n) {
    std::vector<std::int8_t> v(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        phase += 0.02 + 0.15 * std::exp(-8 * t);
        v[i] = static_cast<std::int8_t>(std::lround(120 * std::exp(-3 * t) * std::sin(phase)));
    }
    return v;
}

// The cells of one pattern, set by row and channel.
struct Pattern {
    formats::ModPattern &p;
    void set(int row, int channel, formats::ModCell c) { p[std::size_t(row * 4 + channel)] = c; }
};

// Every pattern: the bass on the beat, an octave up every other bar, and a drum on every
// fourth row, the kick entering at
// an offset now and then.
void groove(Pattern p, int root) {
    for (int r = 0; r < 64; r += 8) p.set(r, kBass, cell(kSine, root + (r / 16 % 2 ? 12 : 0)));
    for (int r = 0; r < 64; r += 4)
        p.set(r, kDrums, r % 8 ? cell(kNoise, 24) : cell(kKick, 12, 0x9, r % 16 ? 0x04 : 0));
}

} // namespace

std::uint16_t period(int i) {
    return kPeriods[i];
}

formats::ModCell cell(int sample, int note, int effect, int param) {
    formats::ModCell c;
    c.sample = static_cast<std::uint8_t>(sample);
    c.period = note < 0 ? 0 : kPeriods[note];
    c.effect = static_cast<std::uint8_t>(effect);
    c.param = static_cast<std::uint8_t>(param);
    return c;
}

formats::Mod plain(int patterns, int length) {
    formats::Mod m;
    setName(m.name, "plain");
    m.samples[0] =
        sample("square", wave(32, [](double t) { return t < 0.5 ? 0.8 : -0.8; }), true, 64);
    m.length = static_cast<std::uint8_t>(length);
    m.patterns.resize(std::size_t(patterns));
    for (int o = 0; o < length; ++o)
        m.orders[std::size_t(o)] = static_cast<std::uint8_t>(o % patterns);
    return m;
}

formats::Mod everyEffect() {
    formats::Mod m;
    setName(m.name, "every effect");
    m.samples[kSquare - 1] =
        sample("square", wave(32, [](double t) { return t < 0.5 ? 0.8 : -0.8; }), true, 48);
    m.samples[kSaw - 1] = sample(
        "soft",
        wave(128,
             [](double t) { return 0.8 * std::sin(2 * M_PI * t) + 0.2 * std::sin(4 * M_PI * t); }),
        true, 40);
    m.samples[kNoise - 1] = sample("noise", noise(3000), false, 50);
    m.samples[kSine - 1] =
        sample("sine", wave(64, [](double t) { return std::sin(2 * M_PI * t); }), true, 64);
    m.samples[kKick - 1] = sample("kick", kick(4000), false, 64);
    m.length = 5;
    const std::uint8_t orders[] = {0, 1, 2, 1, 3};
    std::copy(std::begin(orders), std::end(orders), m.orders.begin());
    m.patterns.resize(4);

    // Held notes keep to D and F sharp (notes 2, 6, 14 and 18), whose periods both formats
    // play at one pitch; notes that slide or step away are short, or come back.

    // Pattern 0: arpeggios and a row of vibrato on the lead, set volumes and slides on the pad.
    Pattern p0{m.patterns[0]};
    groove(p0, 2);
    p0.set(0, kLead, cell(kSine, 14, 0x0, 0x4C));
    p0.set(1, kLead, cell(0, -1, 0x0, 0x4C));
    p0.set(4, kLead, cell(kSine, 18));
    p0.set(8, kLead, cell(kSine, 18, 0x4, 0x46));
    p0.set(12, kLead, cell(kSine, 14, 0x0, 0x04));
    p0.set(16, kLead, cell(kSine, 18, 0x4, 0x83));
    p0.set(20, kLead, cell(kSine, 14));
    p0.set(24, kLead, cell(kSine, 18, 0x0, 0x8C));
    p0.set(32, kLead, cell(kSine, 14, 0xC, 0x20));
    p0.set(40, kLead, cell(kSine, 18, 0xA, 0x04));
    p0.set(41, kLead, cell(0, -1, 0xA, 0x40));
    p0.set(48, kLead, cell(kSine, 14, 0xC, 0x40));
    p0.set(0, kPad, cell(kSaw, 14, 0xC, 0x30));
    p0.set(8, kPad, cell(0, -1, 0xA, 0x02));
    p0.set(16, kPad, cell(kSaw, 18, 0xA, 0x30));
    p0.set(24, kPad, cell(0, -1, 0xC, 0x10));
    p0.set(32, kPad, cell(kSaw, 14, 0xE, 0xA4));
    p0.set(33, kPad, cell(0, -1, 0xE, 0xA4));
    p0.set(40, kPad, cell(0, -1, 0xE, 0xB8));
    p0.set(48, kPad, cell(kSaw, 18));

    // Pattern 1: slides up and back down, to a note, with a volume slide; vibrato with a
    // volume slide; fine slides up and back; retriggers, cuts and delays on the pad.
    Pattern p1{m.patterns[1]};
    groove(p1, 6);
    p1.set(0, kLead, cell(kSine, 14, 0x1, 0x04));
    p1.set(1, kLead, cell(0, -1, 0x2, 0x04));
    p1.set(4, kLead, cell(kSine, 18));
    p1.set(8, kLead, cell(kSine, 14));
    p1.set(9, kLead, cell(0, 18, 0x3, 0x20));
    for (int r = 10; r < 12; ++r) p1.set(r, kLead, cell(0, -1, 0x3, 0));
    p1.set(16, kLead, cell(kSine, 18));
    p1.set(17, kLead, cell(0, 14, 0x3, 0x30));
    p1.set(18, kLead, cell(0, -1, 0x5, 0x02));
    p1.set(19, kLead, cell(0, -1, 0x5, 0x00));
    p1.set(20, kLead, cell(0, -1, 0x5, 0x20));
    p1.set(24, kLead, cell(kSine, 14, 0xE, 0x13));
    p1.set(25, kLead, cell(0, -1, 0xE, 0x23));
    p1.set(28, kLead, cell(kSine, 18));
    p1.set(32, kLead, cell(kSine, 18, 0x4, 0x34));
    p1.set(34, kLead, cell(kSine, 14, 0x6, 0x01));
    p1.set(36, kLead, cell(kSine, 18, 0x6, 0x20));
    p1.set(38, kLead, cell(kSine, 14, 0x6, 0x00));
    p1.set(40, kLead, cell(kSine, 18));
    p1.set(48, kLead, cell(kSine, 14, 0x2, 0x02));
    p1.set(49, kLead, cell(0, -1, 0x1, 0x02));
    p1.set(52, kLead, cell(kSine, 18));
    p1.set(0, kPad, cell(kSaw, 18));
    p1.set(16, kPad, cell(kSaw, 14));
    p1.set(32, kPad, cell(kSaw, 18, 0xE, 0xD2));
    p1.set(36, kPad, cell(kSaw, 14, 0xE, 0xC3));
    p1.set(40, kPad, cell(kSaw, 18, 0xE, 0x93));
    p1.set(44, kPad, cell(kSaw, 14, 0xE, 0x92));
    p1.set(48, kPad, cell(kSaw, 18, 0xE, 0xD1));

    // Pattern 2: a faster speed; panning by 8xx and E8x; a break to row 16 of the next.
    Pattern p2{m.patterns[2]};
    groove(p2, 2);
    p2.set(0, kLead, cell(kSine, 18));
    p2.set(0, kBass, cell(kSine, 2, 0xF, 0x04));
    p2.set(8, kLead, cell(kSine, 14, 0x8, 0x20));
    p2.set(16, kLead, cell(kSine, 18, 0x8, 0xE0));
    p2.set(24, kLead, cell(kSine, 14, 0x8, 0x80));
    p2.set(32, kLead, cell(kSine, 18));
    p2.set(0, kPad, cell(kSaw, 14, 0xE, 0x83));
    p2.set(16, kPad, cell(kSaw, 18, 0xE, 0x8C));
    p2.set(32, kPad, cell(kSaw, 14, 0xE, 0x88));
    p2.set(48, kPad, cell(kSaw, 18, 0xD, 0x16));

    // Pattern 3: back to the first speed; a tempo of 150 for row 32 and 125 again from row
    // 33, over two silent rows: the tracker takes a tempo a tick later than the format, so the
    // two part and meet again over these rows. A jump back to order 1 from row 48.
    Pattern p3{m.patterns[3]};
    groove(p3, 2);
    p3.set(0, kLead, cell(kSine, 14));
    p3.set(0, kBass, cell(kSine, 2, 0xF, 0x06));
    p3.set(0, kPad, cell(kSaw, 18, 0xF, 0x7D));
    p3.set(16, kLead, cell(kSine, 18, 0x0, 0x8C));
    p3.set(24, kLead, cell(kSine, 14, 0xE, 0xC5));
    p3.set(24, kPad, cell(0, -1, 0xE, 0xC5));
    p3.set(24, kBass, cell(kSine, 2, 0xE, 0xC5));
    p3.set(32, kLead, cell(0, -1, 0xF, 0x96));
    p3.set(32, kDrums, cell(0, -1));
    p3.set(32, kBass, cell(0, -1));
    p3.set(33, kLead, cell(0, -1, 0xF, 0x7D));
    p3.set(34, kLead, cell(kSine, 18, 0xA, 0x01));
    p3.set(34, kPad, cell(kSaw, 14));
    p3.set(34, kBass, cell(kSine, 2));
    p3.set(48, kPad, cell(kSaw, 18, 0xB, 0x01));
    return m;
}

formats::Mod forTheShow() {
    formats::Mod m = everyEffect();
    m.length = 13;
    const std::uint8_t orders[] = {0, 1, 2, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    std::copy(std::begin(orders), std::end(orders), m.orders.begin());
    m.patterns.resize(3); // without the last pattern's jump back
    return m;
}

} // namespace trackersong
