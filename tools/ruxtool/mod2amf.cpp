// The tracker's cells become track entries: the sample as CMDINSTRUMENT, the period as the
// note of its place in the tracker's three octaves, the effect as the command that plays it
// alike. Each pattern the order table plays becomes four tracks, and each order entry one
// pattern of the song naming them, so the song's own pattern numbers are the order's.
#include "mod2amf.h"

#include <args/files.h>
#include <formats/file.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

namespace ruxtool {
namespace {

// The tracker's periods of its three octaves, from C; a cell's period is one of them.
constexpr std::uint16_t kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                        428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                        214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
constexpr int kFirstNote = 48; // the note of the lowest period: period 428 plays note 60

// The rate at which note 60 plays a sample of finetune 0. The tracker's machine plays period
// 428 at 3,546,895 / 428 = 8,287 Hz; the player's own pitch steps put 8,285 closest to the
// tracker's pitch across the three octaves (measured through libopenmpt, which plays both).
constexpr double kRate = 8285;
// Longest sample that is kept. samples() cuts a longer one to this many bytes with a warning,
// before its size and loop points are set.
constexpr std::size_t kMaxSample = 65519;

// The channels' sides: left, right, right, left.
constexpr int8_t kPanning[4] = {-32, 32, 32, -32}; // a quarter from each side, as played

// Shows the low eight bits only, as two digits even for small values: 5 gives "05".
std::string hex2(unsigned v) {
    const char *digits = "0123456789ABCDEF";
    return {digits[v >> 4 & 15], digits[v & 15]};
}

// The cell's effect as a tracker shows it: "E61", "F00", "1A0".
std::string effectName(const formats::ModCell &c) {
    const char *digits = "0123456789ABCDEF";
    // The effect indexes the sixteen digits unmasked, so it has to be below 16.
    return std::string(1, digits[c.effect]) + hex2(c.param);
}

// The nearest period's place, and whether it is the period itself.
std::pair<int, bool> noteOf(std::uint16_t period) {
    // The comparison below is strict, so a tie keeps the earlier entry, the lower note: 832 lies
    // 24 from both 856 and 808 and stays at 856, note 48.
    int best = 0;
    for (int i = 1; i < 36; ++i)
        if (std::abs(int(kPeriods[i]) - period) < std::abs(int(kPeriods[best]) - period)) best = i;
    // Period 428 is entry 12 and gives note 60, exact; 430 gives the same note but false, which
    // makes cell() warn.
    return {kFirstNote + best, kPeriods[best] == period};
}

// The low byte in two's complement: -3 becomes 253, while values from 128 to 255, such as 0xFF,
// pass through unchanged.
uint8_t signedArgument(int v) {
    return static_cast<uint8_t>(v & 0xFF);
}

// Builds one song in out_, along with the warnings and refusals met on the way. Good for a single
// run(), which moves the result out.
class Converter {
  public:
    explicit Converter(const formats::Mod &mod) : mod_(mod) {}

    ModConversion run() {
        amfwrite::Song &s = out_.song;
        s.version = 13;
        // A name may fill its whole field without a closing zero, so the length is bounded by the
        // field's size.
        s.name.assign(mod_.name.data(), strnlen(mod_.name.data(), mod_.name.size()));
        s.channelCount = formats::kModChannels;
        s.panning = {};
        std::copy(std::begin(kPanning), std::end(kPanning), s.panning.begin());
        s.tempo = 125;
        s.speed = 6;
        samples();
        // Each pattern is converted once, however often it is ordered: orders 0, 1, 0 give three
        // song patterns but two calls of pattern(), so tracks and warnings aren't doubled. A
        // pattern that no order names is not converted, and its effects can't refuse the song.
        std::map<int, std::vector<uint16_t>> tracksOf; // a pattern's four track numbers
        for (int o = 0; o < mod_.length; ++o) {
            const int p = mod_.orders[std::size_t(o)];
            auto it = tracksOf.find(p);
            if (it == tracksOf.end()) it = tracksOf.emplace(p, pattern(p)).first;
            s.patterns.push_back(it->second);
        }
        if (mod_.restart > 0 && mod_.restart < mod_.length)
            out_.warnings.push_back("the song restarts at order " + std::to_string(mod_.restart) +
                                    "; converted, it starts again from its beginning");
        // out_ is a member, so without the move the whole song would be copied.
        return std::move(out_);
    }

  private:
    void samples() {
        amfwrite::Song &s = out_.song;
        // An empty sample still gets an instrument, so that sample number n in a cell is always
        // instrument n - 1.
        for (int i = 0; i < formats::kModSamples; ++i) {
            const formats::ModSample &m = mod_.samples[std::size_t(i)];
            amfwrite::Instrument ins;
            ins.name.assign(m.name.data(), strnlen(m.name.data(), m.name.size()));
            ins.volume = m.volume;
            // The finetune is a signed four-bit number: 0 to 7 stand as they are, 8 to 15 mean -8
            // to -1.
            const int finetune = m.finetune < 8 ? m.finetune : m.finetune - 16;
            // There are 96 finetune steps to the octave, eight to a semitone: -8 gives 8285 /
            // 2^(1/12), or 7820.
            ins.rate = static_cast<uint16_t>(std::lround(kRate * std::exp2(finetune / 96.0)));
            if (!m.bytes.empty()) {
                std::vector<uint8_t> bytes(m.bytes.size());
                // Flipping the top bit turns signed bytes into unsigned ones around 128: -128
                // becomes 0, 0 becomes 128, 127 becomes 255.
                std::transform(m.bytes.begin(), m.bytes.end(), bytes.begin(),
                               [](int8_t b) { return static_cast<uint8_t>(b ^ 0x80); });
                if (bytes.size() > kMaxSample) {
                    out_.warnings.push_back("sample " + std::to_string(i + 1) + " (" + ins.name +
                                            "): " + std::to_string(bytes.size()) +
                                            " bytes, cut to the format's 65519");
                    bytes.resize(kMaxSample);
                }
                s.samples.push_back(std::move(bytes));
                ins.type = 1; // a sampled instrument: a type of 0 plays no sound
                // Taken after the push, so sample numbers count from 1. Instruments without data
                // don't add to the count.
                ins.sample = uint32_t(s.samples.size());
                ins.size = uint32_t(s.samples.back().size());
                // A loop length of one word is the tracker's way of saying that there is no loop.
                if (m.loopWords > 1) {
                    // Loop points are given in words and stored in bytes, held within the possibly
                    // cut sample: start 100 and length 50 give 200 to 300, or 200 to 250 if only
                    // 250 bytes are there.
                    ins.loopstart = std::min<uint32_t>(2u * m.loopStart, ins.size);
                    ins.loopend = std::min<uint32_t>(2u * (m.loopStart + m.loopWords), ins.size);
                    // A loop that lies wholly past the end has both points clamped to the size; it
                    // is dropped rather than left empty.
                    if (ins.loopend <= ins.loopstart) ins.loopstart = ins.loopend = 0;
                }
            }
            s.instruments.push_back(std::move(ins));
        }
    }

    // The pattern's four tracks, added to the song; their numbers (0 for an empty track).
    std::vector<uint16_t> pattern(int p) {
        amfwrite::Song &s = out_.song;
        std::vector<uint16_t> numbers;
        for (int c = 0; c < formats::kModChannels; ++c) {
            amfwrite::Block block;
            // Rows are taken in rising order, so a track's entries come out sorted by row.
            for (int r = 0; r < formats::kModRows; ++r)
                cell(p, r, c, mod_.patterns[std::size_t(p)][std::size_t(r * 4 + c)], block.entries);
            // The table holds block numbers counted from 1, with 0 for a track without entries.
            // The number is worked out before the block is pushed, hence the + 1.
            s.trackTable.push_back(block.entries.empty() ? 0 : uint16_t(s.blocks.size() + 1));
            if (!block.entries.empty()) s.blocks.push_back(std::move(block));
            // What a pattern names is the place in the track table, also counted from 1. An empty
            // track therefore has a number of its own too; it is its table entry that is 0.
            numbers.push_back(uint16_t(s.trackTable.size()));
        }
        return numbers;
    }

    void cell(int p, int r, int c, const formats::ModCell &m, std::vector<NOTE> &out) {
        // Pattern, row and channel count from 0 in these messages, whereas samples() counts
        // samples from 1.
        const std::string where = "pattern " + std::to_string(p) + ", row " + std::to_string(r) +
                                  ", channel " + std::to_string(c) + ": ";
        const auto row = static_cast<uint8_t>(r);
        auto add = [&](int code, int argument) {
            out.push_back({row, static_cast<uint8_t>(code), signedArgument(argument)});
        };
        auto warn = [&](const std::string &what) {
            out_.warnings.push_back(where + effectName(m) + " " + what);
        };
        auto refuse = [&](const std::string &what) {
            out_.refusals.push_back(where + effectName(m) + " " + what);
        };
        // Sample 0 in a cell means that none is given. A cell yields up to three entries on its
        // row, in the order instrument, note, effect.
        if (m.sample) add(CMDINSTRUMENT, m.sample - 1);
        if (m.period) {
            const auto [note, exact] = noteOf(m.period);
            if (!exact)
                out_.warnings.push_back(where + "period " + std::to_string(m.period) +
                                        " is no note of the three octaves; played as period " +
                                        std::to_string(kPeriods[note - kFirstNote]));
            add(note, 0xFF);
        }
        const int x = m.param, hi = x >> 4, lo = x & 15;
        // A slide's step up (hi) or down (lo), the upper first where both are given.
        const int slide = hi ? hi : -lo;
        switch (m.effect) {
        case 0x0:
            // Effect 0 with parameter 0 is no effect at all; writing it would give empty cells
            // entries and keep pattern() from finding empty tracks.
            if (x) add(CMDARPEGGIO, x);
            break;
        case 0x1:
        case 0x2:
            if (x > 127) warn("(a slide of " + std::to_string(x) + " a tick) slides by 127");
            // The sign follows the period: effect 1 raises the pitch by lowering the period, so it
            // is negative. The argument is a signed byte, hence the limit: 190 becomes -127, not a
            // slide the other way.
            if (x) add(CMDBENDER, (m.effect == 1 ? -1 : 1) * std::min(x, 127));
            break;
        case 0x3:
            // Zero is written here, unlike for effects 1 and 2: in the tracker, 300 carries on
            // sliding at the last speed.
            add(CMDBENDERTO, x);
            break;
        case 0x4:
            add(CMDVIBRATO, x);
            break;
        case 0x5:
            // With no volume slide given, only the slide to the note goes on, which is what 300
            // does.
            x ? add(CMDBENDERVOL, slide) : add(CMDBENDERTO, 0);
            break;
        case 0x6:
            x ? add(CMDVIBRVOL, slide) : add(CMDVIBRATO, 0);
            break;
        case 0x7:
            // The show's player (libopenmpt) plays the format's tremolo command as a tremor.
            warn("(tremolo) is written as the format's tremolo, which the show's player plays "
                 "as a tremor: the note cut on and off");
            add(CMDTREMOLO, x);
            break;
        case 0x8:
            // Spreads 0 to 255 over -64 to 64: 0 gives -64, 128 gives 0 and 255 gives 64.
            add(CMDPANNING, (x + 1) / 2 - 64);
            break;
        case 0x9:
            add(CMDOFFSET, x);
            break;
        case 0xA:
            if (x) add(CMDVOLUME, slide);
            break;
        case 0xB:
            if (x >= mod_.length) {
                warn("(a jump past the song's " + std::to_string(mod_.length) +
                     " orders) jumps to its start");
                add(CMDGOTO, 0);
            } else {
                add(CMDGOTO, x);
            }
            break;
        case 0xC:
            add(CMDVOLUMEABS, std::min(x, 64));
            break;
        case 0xD:
            // The row is written in decimal digits: D32 breaks to row 32, not 50. D1A has no
            // decimal digit in its second place and D64 is past the last row, so both go to row 0.
            if (hi > 9 || lo > 9 || hi * 10 + lo > 63) {
                warn("(a break to no row) breaks to row 0");
                add(CMDBREAK, 0);
            } else {
                add(CMDBREAK, hi * 10 + lo);
            }
            break;
        case 0xE:
            extended(m, hi, lo, add, warn, refuse);
            break;
        case 0xF:
            if (x == 0)
                refuse("(stop) cannot be carried: the song would play on");
            else
                add(x < 0x20 ? CMDTEMPO : CMDEXTTEMPO, x);
            break;
        }
    }

    // A template because the three helpers are lambdas of cell(), whose types have no names. They
    // carry the row and the place for messages with them.
    template <class Add, class Warn, class Refuse>
    void extended(const formats::ModCell &, int hi, int lo, Add &add, Warn &warn, Refuse &refuse) {
        switch (hi) {
        case 0x0:
            warn("(filter) is dropped: the format has no filter");
            break;
        case 0x1:
            // Same signs as the slides of effects 1 and 2: E13 gives -3, E23 gives 3.
            if (lo) add(CMDFINETUNE, -lo);
            break;
        case 0x2:
            if (lo) add(CMDFINETUNE, lo);
            break;
        case 0x3:
            if (lo) warn("(glissando) is dropped: slides stay smooth");
            break;
        case 0x4:
            if (lo) warn("(vibrato waveform) is dropped: vibrato stays a sine");
            break;
        case 0x5:
            warn("(set finetune) is dropped: the sample keeps its own");
            break;
        case 0x6:
            refuse("(pattern loop) cannot be carried: its rows would play once");
            break;
        case 0x7:
            if (lo) warn("(tremolo waveform) is dropped: tremolo stays a sine");
            break;
        case 0x8:
            // Times 17 stretches 0 to 15 over 0 to 255, then the sum is that of effect 8: 0 gives
            // -64, 8 gives 4, 15 gives 64.
            add(CMDPANNING, (lo * 17 + 1) / 2 - 64);
            break;
        case 0x9:
            if (lo) add(CMDRETRIG, lo);
            break;
        case 0xA:
            if (lo) add(CMDFINEVOL, lo);
            break;
        case 0xB:
            if (lo) add(CMDFINEVOL, -lo);
            break;
        case 0xC:
            // Zero counts here: EC0 silences the note at once.
            add(CMDNOTECUT, lo);
            break;
        case 0xD:
            add(CMDDELAYNOTE, lo);
            break;
        case 0xE:
            refuse("(pattern delay) cannot be carried: its row would be shorter");
            break;
        case 0xF:
            if (lo) warn("(invert loop) is dropped: the loop plays as it is");
            break;
        }
    }

    // Held by reference, so the module has to outlive the converter.
    const formats::Mod &mod_;
    ModConversion out_;
};

} // namespace

ModConversion convertMod(const formats::Mod &mod) {
    return Converter(mod).run();
}

int modToAmf(const std::string &in, const std::string &out) {
    auto say = [](const std::string &line) { std::fprintf(stderr, "ruxtool: %s\n", line.c_str()); };
    // Checked before any reading or writing, so the input stays whole when both names lead to the
    // same file.
    if (args::sameFile(in, out)) {
        say(out + ": is the file read, " + in + "; name another file to write");
        return 1;
    }
    // Cleared so that a failure that sets no error isn't reported with one left over from an
    // earlier call.
    errno = 0;
    const auto bytes = formats::readFile(in);
    if (!bytes) {
        say(args::fileFault(in, "read", errno));
        return 1;
    }
    auto read = formats::readMod(*bytes);
    if (!read) {
        say(std::move(read).from(in).fault().line());
        return 1;
    }
    const ModConversion c = convertMod(read.value());
    for (const std::string &w : c.warnings) say(in + ": " + w);
    for (const std::string &r : c.refusals) say(in + ": " + r);
    // Warnings let the song through, but a single refusal stops it before the output is touched.
    if (!c.refusals.empty()) return 1;
    errno = 0;
    if (!amfwrite::writeFile(out, c.song)) {
        say(args::fileFault(out, "written", errno));
        return 1;
    }
    return 0;
}

} // namespace ruxtool
