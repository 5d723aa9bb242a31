// The score. A row is a sixteenth note (0.12 s at speed 6, tempo 125), a pattern four bars
// of 4/4. Patterns 0-11 play all 64 rows (no break, jump or tempo command): the show times
// its scenes by pattern and row. Shape: 0 a quiet opening, 1-4 a build for the credits, 5-10
// the march theme (A, A', B, B', A, A' with a second brass voice), 11 the climax, 12 the
// final chord, 13 a soft echo before the song loops.
#include "compose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "synth.h"

namespace score {
namespace {

enum Channel { kSnare, kTimp, kBass, kStr1, kStr2, kCrash, kLead, kHarm };
enum Instrument { iSnare, iTimpani, iCrash, iBass, iStrings, iBrass };

// Stereo placement of the channels, -63 left to 63 right.
constexpr int8_t kPanning[kChannels] = {-12, 8, 0, -40, 40, 24, -8, 20};

// All note volumes are scaled by this, up to the limit of 64.
constexpr double kGain = 1.25;

// A bar's harmony: bass note, the two string voices and the chord's pitch classes.
struct Chord {
    int bass, low, high;
    std::array<int, 3> tones;
};
const Chord Dm{38, 65, 69, {2, 5, 9}};
const Chord Bb{34, 65, 70, {10, 2, 5}};
const Chord C{36, 64, 67, {0, 4, 7}};
const Chord A{33, 64, 73, {9, 1, 4}};
const Chord Gm{31, 67, 70, {7, 10, 2}};
const Chord F{29, 69, 72, {5, 9, 0}};
using Bars = std::array<Chord, 4>;

// A melody note: start row, pitch (60 middle C) and length in rows.
struct Tone {
    int row, pitch, len;
};
using Phrase = std::vector<Tone>;

// clang-format off
const Phrase kThemeA = {{0, 69, 6}, {6, 69, 2}, {8, 74, 4}, {12, 76, 4},
                        {16, 77, 6}, {22, 76, 2}, {24, 74, 4}, {28, 77, 4},
                        {32, 76, 6}, {38, 74, 2}, {40, 72, 4}, {44, 76, 4},
                        {48, 76, 8}, {56, 73, 4}, {60, 69, 4}};
const Phrase kThemeA2 = {{0, 69, 6}, {6, 69, 2}, {8, 74, 4}, {12, 77, 4},
                         {16, 77, 4}, {20, 79, 4}, {24, 81, 8},
                         {32, 79, 6}, {38, 77, 2}, {40, 76, 4}, {44, 72, 4},
                         {48, 74, 16}};
const Phrase kThemeB = {{0, 74, 4}, {4, 77, 4}, {8, 82, 8},
                        {16, 81, 6}, {22, 79, 2}, {24, 77, 4}, {28, 72, 4},
                        {32, 74, 4}, {36, 79, 4}, {40, 82, 4}, {44, 81, 4},
                        {48, 81, 12}, {60, 79, 2}, {62, 76, 2}};
const Phrase kThemeB2 = {{0, 77, 4}, {4, 74, 4}, {8, 70, 4}, {12, 74, 4},
                         {16, 76, 4}, {20, 72, 4}, {24, 79, 8},
                         {32, 77, 6}, {38, 76, 2}, {40, 74, 4}, {44, 69, 4},
                         {48, 73, 8}, {56, 76, 8}};
const Phrase kClimax = {{0, 74, 2}, {2, 74, 2}, {4, 74, 2}, {6, 77, 2}, {8, 81, 8},
                        {16, 82, 6}, {22, 81, 2}, {24, 79, 4}, {28, 77, 4},
                        {32, 79, 6}, {38, 81, 2}, {40, 82, 4}, {44, 79, 4},
                        {48, 81, 8}, {56, 76, 4}, {60, 73, 4}};
const Phrase kHornCall = {{0, 62, 4}, {4, 69, 12},
                          {32, 62, 4}, {36, 69, 4}, {40, 74, 8},
                          {48, 73, 16}};
const Phrase kRising = {{0, 69, 6}, {6, 69, 2}, {8, 70, 8},
                        {16, 69, 6}, {22, 67, 2}, {24, 65, 8},
                        {32, 67, 6}, {38, 69, 2}, {40, 64, 8},
                        {48, 69, 16}};
const Phrase kDistantCall = {{32, 62, 4}, {36, 69, 12}};
// clang-format on

// A pattern under construction: entries per channel, kept in row order; within a row,
// instrument and note entries come before the effects that act on them.
class Pattern {
  public:
    void play(int ch, int row, int instrument, int pitch, double velocity) {
        add(ch, row, 0, CMDINSTRUMENT, instrument);
        add(ch, row, 0, pitch, std::clamp(int(std::lround(velocity * kGain)), 1, 64));
    }
    void effect(int ch, int row, int command, int argument) { add(ch, row, 1, command, argument); }
    std::vector<NOTE> track(int ch) const {
        auto entries = entries_[size_t(ch)];
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return a.row != b.row ? a.row < b.row : a.order < b.order;
        });
        std::vector<NOTE> out;
        for (const Entry &e : entries)
            out.push_back({uint8_t(e.row), uint8_t(e.code), uint8_t(e.argument)});
        return out;
    }

  private:
    struct Entry {
        int row, order, code, argument;
    };
    void add(int ch, int row, int order, int code, int argument) {
        if (row < 0 || row > 63) return;
        entries_[size_t(ch)].push_back({row, order, code, argument & 0xFF});
    }
    std::array<std::vector<Entry>, kChannels> entries_;
};

// Volume slide per tick (the player slides on every tick of the row but the first).
void slide(Pattern &p, int ch, int row, int perTick) {
    p.effect(ch, row, CMDVOLUME, perTick);
}

// The kettle drum's note for a chord: its root between A1 and G#2.
int timpaniPitch(const Chord &c) {
    return 33 + (c.bass % 12 - 9 + 12) % 12;
}

void strings(Pattern &p, const Bars &bars, double v) {
    for (int b = 0; b < 4; ++b) {
        if (b > 0 && bars[size_t(b)].low == bars[size_t(b - 1)].low &&
            bars[size_t(b)].high == bars[size_t(b - 1)].high)
            continue; // the same chord is held, not bowed again
        p.play(kStr1, 16 * b, iStrings, bars[size_t(b)].low, v);
        p.play(kStr2, 16 * b, iStrings, bars[size_t(b)].high, v * 0.9);
    }
}

enum class BassStyle { Drone, Pulse, March };
void bass(Pattern &p, const Bars &bars, double v, BassStyle style) {
    for (int b = 0; b < 4; ++b) {
        const int r = 16 * b, n = bars[size_t(b)].bass;
        switch (style) {
        case BassStyle::Drone:
            if (b == 0 || n != bars[size_t(b - 1)].bass) p.play(kBass, r, iBass, n, v);
            break;
        case BassStyle::Pulse:
            p.play(kBass, r, iBass, n, v);
            p.play(kBass, r + 8, iBass, n, v * 0.75);
            break;
        case BassStyle::March:
            p.play(kBass, r, iBass, n, v);
            p.play(kBass, r + 6, iBass, n, v * 0.7);
            p.play(kBass, r + 8, iBass, n + 12, v * 0.85);
            p.play(kBass, r + 12, iBass, n, v * 0.7);
            break;
        }
    }
}

// A roll: a stroke every three ticks (two to a row), its loudness moving from v0 to v1.
void roll(Pattern &p, int ch, int instrument, int pitch, int from, int to, double v0, double v1) {
    for (int r = from; r < to; ++r) {
        const double v = v0 + (v1 - v0) * (r - from) / std::max(1, to - from - 1);
        p.play(ch, r, instrument, pitch, v);
        p.effect(ch, r, CMDRETRIG, 3);
    }
}

enum class TimpaniStyle { Beat, March };
void timpani(Pattern &p, const Bars &bars, double v, TimpaniStyle style, int bars_ = 4) {
    for (int b = 0; b < bars_; ++b) {
        const int r = 16 * b, n = timpaniPitch(bars[size_t(b)]);
        p.play(kTimp, r, iTimpani, n, v);
        if (style == TimpaniStyle::Beat) {
            p.play(kTimp, r + 8, iTimpani, n, v * 0.6);
        } else {
            p.play(kTimp, r + 8, iTimpani, n - 5 < 33 ? n + 7 : n - 5, v * 0.75);
            p.play(kTimp, r + 12, iTimpani, n, v * 0.55);
            p.play(kTimp, r + 14, iTimpani, n, v * 0.65);
        }
    }
}

// One bar of the march cadence: accents on the beats, taps between, a drag into beat 4.
void snareMarch(Pattern &p, int bar, double v) {
    const int r = 16 * bar;
    constexpr std::pair<int, double> hits[] = {{0, 1.0},   {3, 0.45},  {4, 0.8},
                                               {6, 0.5},   {7, 0.4},   {8, 1.0},
                                               {11, 0.45}, {14, 0.55}, {15, 0.65}};
    for (auto [row, level] : hits) p.play(kSnare, r + row, iSnare, 60, v * level);
    roll(p, kSnare, iSnare, 60, r + 12, r + 14, v * 0.5, v * 0.8);
}

// A lighter figure for the credits: beats 1 and 3 with a pickup.
void snareLight(Pattern &p, int bar, double v) {
    const int r = 16 * bar;
    p.play(kSnare, r, iSnare, 60, v);
    p.play(kSnare, r + 8, iSnare, 60, v * 0.8);
    p.play(kSnare, r + 14, iSnare, 60, v * 0.4);
    p.play(kSnare, r + 15, iSnare, 60, v * 0.55);
}

// A melody on a brass channel; each note is let go on the last tick of its last row, so
// repeated notes are heard as separate strokes.
void melody(Pattern &p, int ch, const Phrase &phrase, double v) {
    for (const Tone &t : phrase) {
        const double accent = (t.row % 16 == 0) ? 1.0 : (t.row % 4 == 0 ? 0.92 : 0.85);
        p.play(ch, t.row, iBrass, t.pitch, v * accent);
        const int last = t.row + t.len - 1;
        const bool joined = std::any_of(phrase.begin(), phrase.end(),
                                        [&](const Tone &n) { return n.row == last + 1; });
        if (!joined || t.len > 1) p.effect(ch, last, CMDNOTECUT, 5);
    }
}

// The second brass voice: under each melody note, the nearest chord tone at least a minor
// third below it.
void harmony(Pattern &p, const Phrase &phrase, const Bars &bars, double v) {
    Phrase second;
    for (const Tone &t : phrase) {
        const Chord &c = bars[size_t(std::min(3, t.row / 16))];
        int n = t.pitch - 3;
        while (std::find(c.tones.begin(), c.tones.end(), n % 12) == c.tones.end()) --n;
        second.push_back({t.row, n, t.len});
    }
    melody(p, kHarm, second, v);
}

void crash(Pattern &p, int row, double v) {
    p.play(kCrash, row, iCrash, 60, v);
}

std::vector<Pattern> compose() {
    std::vector<Pattern> song(kPatterns);
    const Bars dmOpen{Dm, Dm, Bb, A};

    // 0: out of silence, strings and low strings swell in over the first two bars; a horn far
    // off; the kettle drum rolls up into the credits.
    {
        Pattern &p = song[0];
        p.play(kStr1, 0, iStrings, 62, 3);
        p.play(kStr2, 0, iStrings, 69, 3);
        p.play(kBass, 0, iBass, 38, 3);
        for (int r : {0, 6, 12, 18, 24}) {
            slide(p, kStr1, r, 1);
            slide(p, kStr2, r, 1);
            slide(p, kBass, r, 1);
        }
        p.play(kTimp, 0, iTimpani, 38, 9);
        p.play(kStr1, 32, iStrings, 62, 26);
        p.play(kStr2, 32, iStrings, 70, 24);
        p.play(kBass, 32, iBass, 34, 24);
        melody(p, kLead, kDistantCall, 16);
        p.play(kStr1, 48, iStrings, 64, 24);
        p.play(kStr2, 48, iStrings, 69, 22);
        p.play(kBass, 48, iBass, 33, 24);
        roll(p, kTimp, iTimpani, 33, 48, 64, 6, 34);
    }
    // 1-4: the credits, one layer more in each.
    {
        Pattern &p = song[1];
        strings(p, dmOpen, 30);
        bass(p, dmOpen, 30, BassStyle::Pulse);
        timpani(p, dmOpen, 34, TimpaniStyle::Beat);
    }
    {
        Pattern &p = song[2];
        const Bars bars{Dm, Bb, Gm, A};
        strings(p, bars, 34);
        bass(p, bars, 36, BassStyle::Pulse);
        timpani(p, bars, 38, TimpaniStyle::Beat);
        for (int b = 0; b < 3; ++b) snareLight(p, b, 26);
        roll(p, kSnare, iSnare, 60, 56, 64, 14, 38);
    }
    {
        Pattern &p = song[3];
        strings(p, dmOpen, 36);
        bass(p, dmOpen, 40, BassStyle::March);
        timpani(p, dmOpen, 42, TimpaniStyle::Beat);
        for (int b = 0; b < 4; ++b) snareMarch(p, b, 32);
        melody(p, kLead, kHornCall, 44);
    }
    {
        Pattern &p = song[4];
        const Bars bars{Dm, Bb, C, A};
        strings(p, bars, 40);
        bass(p, bars, 44, BassStyle::March);
        timpani(p, bars, 46, TimpaniStyle::March, 3);
        for (int b = 0; b < 3; ++b) snareMarch(p, b, 40);
        roll(p, kSnare, iSnare, 60, 48, 64, 20, 60);
        roll(p, kTimp, iTimpani, 33, 48, 64, 24, 58);
        melody(p, kLead, kRising, 50);
    }
    // 5-10: the march theme.
    struct Verse {
        int pattern;
        Bars bars;
        const Phrase *tune;
        bool second, crashes;
    };
    const Verse verses[] = {
        {5, {Dm, Bb, C, A}, &kThemeA, false, true}, {6, {Dm, Bb, C, Dm}, &kThemeA2, false, false},
        {7, {Bb, F, Gm, A}, &kThemeB, true, true},  {8, {Bb, C, Dm, A}, &kThemeB2, true, false},
        {9, {Dm, Bb, C, A}, &kThemeA, true, true},  {10, {Dm, Bb, C, Dm}, &kThemeA2, true, false},
    };
    for (const Verse &v : verses) {
        Pattern &p = song[size_t(v.pattern)];
        const double lift = v.pattern >= 9 ? 1.08 : 1.0;
        strings(p, v.bars, 40 * lift);
        bass(p, v.bars, 48 * lift, BassStyle::March);
        const bool fill = v.pattern == 8 || v.pattern == 10;
        timpani(p, v.bars, 50 * lift, TimpaniStyle::March, fill ? 3 : 4);
        for (int b = 0; b < (fill ? 3 : 4); ++b) snareMarch(p, b, 50 * lift);
        if (fill) {
            roll(p, kSnare, iSnare, 60, 48, 64, 30, 64);
            roll(p, kTimp, iTimpani, timpaniPitch(v.bars[3]), 56, 64, 36, 60);
        }
        if (v.crashes) crash(p, 0, 44 * lift);
        melody(p, kLead, *v.tune, 56 * lift);
        if (v.second) harmony(p, *v.tune, v.bars, 38 * lift);
    }
    // 11: the climax.
    {
        Pattern &p = song[11];
        const Bars bars{Dm, Bb, Gm, A};
        strings(p, bars, 48);
        bass(p, bars, 56, BassStyle::March);
        timpani(p, bars, 58, TimpaniStyle::March, 3);
        roll(p, kTimp, iTimpani, 33, 48, 64, 40, 64);
        for (int b = 0; b < 3; ++b) snareMarch(p, b, 58);
        roll(p, kSnare, iSnare, 60, 48, 64, 36, 64);
        crash(p, 0, 52);
        crash(p, 32, 46);
        melody(p, kLead, kClimax, 64);
        harmony(p, kClimax, bars, 46);
    }
    // 12: the final chord, struck with cymbal and drum roll, then dying away.
    {
        Pattern &p = song[12];
        crash(p, 0, 56);
        roll(p, kTimp, iTimpani, 38, 0, 8, 64, 40);
        p.play(kTimp, 8, iTimpani, 38, 50);
        p.play(kSnare, 0, iSnare, 60, 60);
        p.play(kBass, 0, iBass, 38, 58);
        p.play(kStr1, 0, iStrings, 65, 50);
        p.play(kStr2, 0, iStrings, 69, 46);
        p.play(kLead, 0, iBrass, 74, 62);
        p.play(kHarm, 0, iBrass, 69, 48);
        for (int r = 12; r < 48; r += 2)
            for (int ch : {kBass, kStr1, kStr2, kLead, kHarm}) slide(p, ch, r, -1);
        for (int ch : {kBass, kStr1, kStr2, kLead, kHarm}) p.effect(ch, 48, CMDNOTECUT, 0);
    }
    // 13: an echo of the opening, fading out before the song starts again.
    {
        Pattern &p = song[13];
        p.play(kStr1, 0, iStrings, 62, 20);
        p.play(kStr2, 0, iStrings, 69, 18);
        p.play(kBass, 0, iBass, 38, 18);
        p.play(kTimp, 0, iTimpani, 38, 16);
        for (int r = 16; r < 56; r += 4)
            for (int ch : {kStr1, kStr2, kBass}) slide(p, ch, r, -1);
        for (int ch : {kStr1, kStr2, kBass}) p.effect(ch, 60, CMDNOTECUT, 0);
    }
    return song;
}

} // namespace

amfwrite::Song composeScore() {
    amfwrite::Song s;
    s.version = 13;
    s.name = "Ruxintro: March of the Iron Line";
    s.channelCount = kChannels;
    for (int c = 0; c < kChannels; ++c) s.panning[size_t(c)] = kPanning[c];
    s.tempo = 125;
    s.speed = 6;

    // Instruments in the order of the Instrument enumeration, one sample each.
    const Sound sounds[] = {snareDrum(),   timpani(),   crashCymbal(),
                            bassStrings(), stringPad(), brass()};
    for (const Sound &sound : sounds) {
        amfwrite::Instrument ins;
        ins.type = 1;
        ins.name = sound.name;
        ins.sample = uint32_t(s.samples.size() + 1);
        ins.size = uint32_t(sound.bytes.size());
        ins.rate = sound.rate;
        ins.volume = 64;
        ins.loopstart = sound.loopStart;
        ins.loopend = sound.loopEnd;
        s.instruments.push_back(ins);
        s.samples.push_back(sound.bytes);
    }

    // Every distinct track gets one track number and one block; silent channels play none.
    std::map<std::string, uint16_t> numbers;
    for (const Pattern &p : compose()) {
        std::vector<uint16_t> row;
        for (int ch = 0; ch < kChannels; ++ch) {
            const std::vector<NOTE> entries = p.track(ch);
            if (entries.empty()) {
                row.push_back(0);
                continue;
            }
            std::string key;
            for (const NOTE &n : entries) key += {char(n.timesig), char(n.note), char(n.velocity)};
            auto [it, added] = numbers.emplace(key, uint16_t(s.blocks.size() + 1));
            if (added) {
                s.blocks.push_back({0, entries, {0xFF, 0, 0}});
                s.trackTable.push_back(it->second);
            }
            row.push_back(it->second);
        }
        s.patterns.push_back(row);
    }
    return s;
}

} // namespace score
