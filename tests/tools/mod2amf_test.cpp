// ruxtool mod2amf: the strict reading of a tracker module, the conversion of each effect (the
// lines it gives for what it drops, changes or refuses), the samples made unsigned and cut,
// the order table unrolled into the song's patterns; the converted song played by libopenmpt
// beside the module; and the check of a data folder with it as the music.
#include "tracker_song.h"

#include <formats/file.h>
#include <formats/mod.h>

#include <amf.h>
#include <amfwrite.h>
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>
#include <support/process.h>
#include <support/scratch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using trackersong::cell;

// Gives a path in the test's scratch folder as a string, because the tool's arguments and its
// messages both need the path as text.
std::string scratch(const std::string &name) {
    return (testsupport::scratchDir() / name).string();
}

// Writes `mod` and converts it; the result of the run.
testsupport::ProcessResult convert(const formats::Mod &mod, const std::string &out = "out.amf") {
    // The input has the same name on each call, so tests can build the expected message from
    // scratch("in.mod"). A second call in the same folder replaces the file of the first.
    const std::string in = scratch("in.mod");
    EXPECT_TRUE(formats::writeFile(in, formats::modBytes(mod)));
    return testsupport::runProgram(RUXTOOL_PATH, {"mod2amf", in, scratch(out)});
}

struct LoadedModule {
    // The deleter is part of the pointer's type, so the module goes back through the library's own
    // ampFreeModule. Tracks, instruments and samples reached through `m` must not be used after
    // the LoadedModule is gone.
    std::unique_ptr<MODULE, void (*)(MODULE *)> m{nullptr, ampFreeModule};
};

LoadedModule load(const std::string &path) {
    LoadedModule l;
    l.m.reset(ampLoadAMF(path.c_str(), 0));
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // here and the empty holder is still returned. Callers must ASSERT_TRUE(l.m) before they
    // follow the pointer.
    EXPECT_TRUE(l.m) << path << ": moduleError " << moduleError;
    return l;
}

// The entries of a track, or none.
std::vector<NOTE> entries(const TRACK *t) {
    // Copies the entries, so a test can compare sizes and index freely. A channel without a track
    // comes out as an empty vector instead of a null pointer to test for.
    return t ? std::vector<NOTE>(t->note, t->note + t->size) : std::vector<NOTE>{};
}

// ---- the reader -----------------------------------------------------------------------------

struct BrokenMod {
    const char *name;
    // Changes the bytes of a good file in place, by a patch, a cut or an addition.
    std::function<void(Bytes &)> breakIt;
    // Where the fault must be reported: the start of the bad field, the file's end when data is
    // short, or the first byte too many.
    std::size_t offset;
    const char *what;
};

// GoogleTest finds this by its name and the argument's type; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const BrokenMod &c, std::ostream *os) {
    *os << c.name;
}

class ModReaderFaults : public testing::TestWithParam<BrokenMod> {};

TEST_P(ModReaderFaults, NamesTheOffsetAndTheFault) {
    formats::Mod m = trackersong::plain(2, 3);
    // Sample lengths count words of two bytes, so 4 words need exactly 8 bytes. This second sample
    // gives the header cases a loop to break against a known end.
    m.samples[1].words = 4;
    m.samples[1].bytes.assign(8, 3);
    Bytes file = formats::modBytes(m);
    // Without this, a case could pass on a fault that was in the file before breakIt touched it.
    ASSERT_TRUE(formats::readMod(file)); // the file unbroken is read
    GetParam().breakIt(file);
    const auto r = formats::readMod(file);
    // Stops here if the broken file was read, since there would then be no fault to ask for below.
    ASSERT_FALSE(r);
    EXPECT_EQ(r.fault().offset, GetParam().offset);
    EXPECT_EQ(r.fault().what, GetParam().what);
}

// Each sample header takes 30 bytes, so this is the start of the second. The cases below use
// finetune at +24, volume at +25, loop start at +26 and loop length at +28, the last two with the
// high byte first.
constexpr std::size_t kSample2 = formats::kModSampleHeadersAt + 30;
// The file of plain(2, 3) and sample 2 of 8 bytes: 1084 + 2 x 1024 + 32 + 8 bytes.
constexpr std::size_t kEnd = 1084 + 2048 + 40;

// The numbers follow from kEnd = 3172. Cut to 2000 bytes, the patterns that should end at 1084 +
// 2048 = 3132 are 1132 short. Naming pattern 2 in order 127 asks for three patterns, ending at
// 4156, which is 984 past the file's end. Byte 36 of pattern 1 is cell 9, so row 2, channel 1, and
// 0x20 there is the high half of the sample number: 32. A loop from word 1 with length 4 ends at
// 5, past the sample's 4 words.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModReaderFaults,
    testing::Values(
        BrokenMod{"empty", [](Bytes &b) { b.clear(); }, 0, "header ends 1084 bytes short"},
        BrokenMod{"cut_header", [](Bytes &b) { b.resize(1083); }, 1083, "header ends 1 byte short"},
        BrokenMod{"six_channels",
                  [](Bytes &b) { b[1080] = '6', b[1081] = 'C', b[1082] = 'H', b[1083] = 'N'; },
                  1080, "signature \"6CHN\" (expected \"M.K.\": 4 channels, 31 samples)"},
        BrokenMod{"finetune", [](Bytes &b) { b[kSample2 + 24] = 0x17; }, kSample2 + 24,
                  "sample 2: finetune 23 (expected 0-15)"},
        BrokenMod{"volume", [](Bytes &b) { b[kSample2 + 25] = 65; }, kSample2 + 25,
                  "sample 2: volume 65 (expected 0-64)"},
        BrokenMod{"loop", [](Bytes &b) { b[kSample2 + 27] = 1, b[kSample2 + 29] = 4; },
                  kSample2 + 26, "sample 2: loop of words 1-5 passes its end at 4"},
        BrokenMod{"length_0", [](Bytes &b) { b[950] = 0; }, 950, "song length 0 (expected 1-128)"},
        BrokenMod{"length_129", [](Bytes &b) { b[950] = 129; }, 950,
                  "song length 129 (expected 1-128)"},
        BrokenMod{"order", [](Bytes &b) { b[952 + 100] = 64; }, 1052,
                  "order 100 names pattern 64 (expected 0-63)"},
        BrokenMod{"cell_sample", [](Bytes &b) { b[1084 + 1024 + 4 * 9] = 0x20; }, 1084 + 1024 + 36,
                  "pattern 1, row 2, channel 1: sample 32 (expected 0-31)"},
        BrokenMod{"cut_patterns", [](Bytes &b) { b.resize(2000); }, 2000,
                  "pattern data ends 1132 bytes short"},
        // An order past the song's length names a pattern too, and its pattern is in the file.
        BrokenMod{"unplayed_order", [](Bytes &b) { b[952 + 127] = 2; }, kEnd,
                  "pattern data ends 984 bytes short"},
        BrokenMod{"cut_samples", [](Bytes &b) { b.resize(kEnd - 1); }, kEnd - 1,
                  "sample data ends 1 byte short"},
        BrokenMod{"after_samples", [](Bytes &b) { b.push_back(0); }, kEnd,
                  "1 byte after the last sample"}));

TEST(ModReader, WrittenBackIsTheSameFile) {
    const Bytes file = formats::modBytes(trackersong::everyEffect());
    const auto r = formats::readMod(file);
    ASSERT_TRUE(r) << r.fault().line();
    // Comparing whole files catches a field that the reader drops or the writer puts back
    // differently; the two sizes below pin what was read.
    EXPECT_EQ(formats::modBytes(r.value()), file);
    EXPECT_EQ(r.value().patterns.size(), 4u);
    EXPECT_EQ(r.value().samples[1].bytes.size(), 128u);
}

TEST(Mod2Amf, RefusesACutFileWithItsPathAndOffset) {
    const std::string in = scratch("cut.mod");
    Bytes file = formats::modBytes(trackersong::plain());
    // The only sample with bytes is the 32-byte square at the file's end, so a cut of 10 falls in
    // sample data and leaves header and patterns whole.
    file.resize(file.size() - 10);
    ASSERT_TRUE(formats::writeFile(in, file));
    const auto r = testsupport::runProgram(RUXTOOL_PATH, {"mod2amf", in, scratch("out.amf")});
    EXPECT_EQ(r.status, 1);
    // The size is taken after the cut: the offset named is where the data stops, not where the
    // sample begins.
    EXPECT_EQ(r.err, "ruxtool: " + in + ": offset " + std::to_string(file.size()) +
                         ": sample data ends 10 bytes short\n");
    // A refused input must leave no output behind that could be taken for a finished conversion.
    EXPECT_FALSE(fs::exists(scratch("out.amf")));
}

// ---- effects --------------------------------------------------------------------------------

// One cell in pattern 0 (row 5, channel 2) and what the conversion makes of it: the entries
// behind the instrument and note (none when the effect is dropped), or the line it gives.
struct EffectCase {
    const char *name;
    int effect, param;
    // Compared in order and in number, so an extra entry fails a case as much as a missing one.
    std::vector<NOTE> entries; // at row 5, behind CMDINSTRUMENT 0 and note 60
    std::string line; // the warning or refusal, after "PATH: pattern 0, row 5, channel 2: "
    // A refusal ends the run with status 1 and no output file. A line without this flag is a
    // warning: the status stays 0 and the song is written.
    bool refused = false;
};

void PrintTo(const EffectCase &c, std::ostream *os) {
    *os << c.name;
}

class Effects : public testing::TestWithParam<EffectCase> {};

TEST_P(Effects, AreCarriedDroppedOrRefused) {
    const EffectCase &c = GetParam();
    // One pattern played four times makes a song of 4 orders, so the jump case to order 2 is valid
    // and the one to order 4 is the first past the end.
    formats::Mod m = trackersong::plain(1, 4);
    // Cells lie row by row, four channels to a row, so this is cell 22. Note 12 has period 428 and
    // must come out as note 60, since note 0 of the table becomes 48.
    m.patterns[0][5 * 4 + 2] = cell(1, 12, c.effect, c.param);
    const auto r = convert(m);
    const std::string prefix = "ruxtool: " + scratch("in.mod") + ": pattern 0, row 5, channel 2: ";
    // The whole of the error output is compared, so a case with an empty line also proves that the
    // tool said nothing.
    EXPECT_EQ(r.err, c.line.empty() ? "" : prefix + c.line + "\n");
    EXPECT_EQ(r.status, c.refused ? 1 : 0);
    if (c.refused) {
        EXPECT_FALSE(fs::exists(scratch("out.amf")));
        return;
    }
    const LoadedModule l = load(scratch("out.amf"));
    ASSERT_TRUE(l.m);
    // The module counts samples from 1 and the converted song counts instruments from 0, so sample
    // 1 is selected as instrument 0.
    std::vector<NOTE> expected = {{5, CMDINSTRUMENT, 0}, {5, 60, 0xFF}};
    expected.insert(expected.end(), c.entries.begin(), c.entries.end());
    const std::vector<NOTE> got = entries(l.m->patterns[0].track[2]);
    // Must stop on a difference, because the loop below indexes both vectors with one counter.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].timesig, expected[i].timesig) << i;
        EXPECT_EQ(got[i].note, expected[i].note) << i;
        EXPECT_EQ(got[i].velocity, expected[i].velocity) << i;
    }
}

// A command sits in the entry's note field and its argument in the velocity field. The field is an
// unsigned byte, so negative arguments are kept as two's complement: -0x10 becomes 0xF0 and -64
// becomes 0xC0.
NOTE at5(int code, int argument) {
    return {5, std::uint8_t(code), std::uint8_t(argument & 0xFF)};
}

// Signs and limits to keep in mind: a slide up lowers the period, so its argument is negative, and
// a steep one stops at 127, the most a signed byte holds. A volume of 0x50 (80) is held to 64
// without a warning. The digits of a break are decimal, so 0x32 is row 32, while 0x70 would be row
// 70 of 64 and becomes 0. Effects 5 and 6 with no volume slide turn into the plain slide or
// vibrato with argument 0, which goes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Effects,
    testing::Values(
        EffectCase{"none", 0x0, 0x00, {}, ""},
        EffectCase{"arpeggio", 0x0, 0x37, {at5(CMDARPEGGIO, 0x37)}, ""},
        EffectCase{"slide_up", 0x1, 0x10, {at5(CMDBENDER, -0x10)}, ""},
        EffectCase{"slide_down", 0x2, 0x05, {at5(CMDBENDER, 5)}, ""},
        EffectCase{"slide_up_0", 0x1, 0x00, {}, ""},
        EffectCase{"slide_too_steep",
                   0x2,
                   0x90,
                   {at5(CMDBENDER, 127)},
                   "290 (a slide of 144 a tick) slides by 127"},
        EffectCase{"to_note", 0x3, 0x20, {at5(CMDBENDERTO, 0x20)}, ""},
        EffectCase{"vibrato", 0x4, 0x46, {at5(CMDVIBRATO, 0x46)}, ""},
        EffectCase{"to_note_slide_up", 0x5, 0x30, {at5(CMDBENDERVOL, 3)}, ""},
        EffectCase{"to_note_slide_down", 0x5, 0x04, {at5(CMDBENDERVOL, -4)}, ""},
        EffectCase{"to_note_go_on", 0x5, 0x00, {at5(CMDBENDERTO, 0)}, ""},
        EffectCase{"vibrato_slide", 0x6, 0x02, {at5(CMDVIBRVOL, -2)}, ""},
        EffectCase{"vibrato_go_on", 0x6, 0x00, {at5(CMDVIBRATO, 0)}, ""},
        EffectCase{"tremolo",
                   0x7,
                   0x8A,
                   {at5(CMDTREMOLO, 0x8A)},
                   "78A (tremolo) is written as the format's tremolo, which the show's player "
                   "plays as a tremor: the note cut on and off"},
        EffectCase{"pan_left", 0x8, 0x00, {at5(CMDPANNING, -64)}, ""},
        EffectCase{"pan_right", 0x8, 0xFF, {at5(CMDPANNING, 64)}, ""},
        EffectCase{"offset", 0x9, 0x12, {at5(CMDOFFSET, 0x12)}, ""},
        EffectCase{"volume_up", 0xA, 0x20, {at5(CMDVOLUME, 2)}, ""},
        EffectCase{"volume_down", 0xA, 0x0F, {at5(CMDVOLUME, -15)}, ""},
        EffectCase{"jump", 0xB, 0x02, {at5(CMDGOTO, 2)}, ""},
        EffectCase{"jump_past_the_end",
                   0xB,
                   0x04,
                   {at5(CMDGOTO, 0)},
                   "B04 (a jump past the song's 4 orders) jumps to its start"},
        EffectCase{"volume", 0xC, 0x30, {at5(CMDVOLUMEABS, 0x30)}, ""},
        EffectCase{"volume_over_64", 0xC, 0x50, {at5(CMDVOLUMEABS, 64)}, ""},
        EffectCase{"break_decimal", 0xD, 0x32, {at5(CMDBREAK, 32)}, ""},
        EffectCase{"break_to_no_row",
                   0xD,
                   0x70,
                   {at5(CMDBREAK, 0)},
                   "D70 (a break to no row) breaks to row 0"},
        EffectCase{"filter", 0xE, 0x01, {}, "E01 (filter) is dropped: the format has no filter"},
        EffectCase{"fine_up", 0xE, 0x13, {at5(CMDFINETUNE, -3)}, ""},
        EffectCase{"fine_down", 0xE, 0x24, {at5(CMDFINETUNE, 4)}, ""},
        EffectCase{"glissando", 0xE, 0x31, {}, "E31 (glissando) is dropped: slides stay smooth"},
        EffectCase{"vibrato_wave",
                   0xE,
                   0x42,
                   {},
                   "E42 (vibrato waveform) is dropped: vibrato stays a sine"},
        EffectCase{"vibrato_sine", 0xE, 0x40, {}, ""},
        EffectCase{
            "finetune", 0xE, 0x53, {}, "E53 (set finetune) is dropped: the sample keeps its own"},
        EffectCase{"loop",
                   0xE,
                   0x62,
                   {},
                   "E62 (pattern loop) cannot be carried: its rows would play once",
                   true},
        EffectCase{"tremolo_wave",
                   0xE,
                   0x71,
                   {},
                   "E71 (tremolo waveform) is dropped: tremolo stays a sine"},
        EffectCase{"coarse_pan", 0xE, 0x8F, {at5(CMDPANNING, 64)}, ""},
        EffectCase{"retrigger", 0xE, 0x93, {at5(CMDRETRIG, 3)}, ""},
        EffectCase{"fine_volume_up", 0xE, 0xA2, {at5(CMDFINEVOL, 2)}, ""},
        EffectCase{"fine_volume_down", 0xE, 0xB5, {at5(CMDFINEVOL, -5)}, ""},
        EffectCase{"cut", 0xE, 0xC3, {at5(CMDNOTECUT, 3)}, ""},
        EffectCase{"delay", 0xE, 0xD2, {at5(CMDDELAYNOTE, 2)}, ""},
        EffectCase{"row_delay",
                   0xE,
                   0xE2,
                   {},
                   "EE2 (pattern delay) cannot be carried: its row would be shorter",
                   true},
        EffectCase{
            "invert_loop", 0xE, 0xF1, {}, "EF1 (invert loop) is dropped: the loop plays as it is"},
        EffectCase{"speed", 0xF, 0x03, {at5(CMDTEMPO, 3)}, ""},
        EffectCase{"tempo", 0xF, 0x96, {at5(CMDEXTTEMPO, 0x96)}, ""},
        EffectCase{
            "stop", 0xF, 0x00, {}, "F00 (stop) cannot be carried: the song would play on", true}));

TEST(Mod2Amf, APeriodOffTheTableIsPlayedAsTheNearest) {
    formats::Mod m = trackersong::plain();
    // Period 430 lies 2 from 428 and 23 from 453, its neighbours in the table, so the nearest note
    // is index 12, which is loaded as 48 + 12 = 60.
    m.patterns[0][3 * 4 + 1] = {1, 430, 0, 0};
    const auto r = convert(m);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ruxtool: " + scratch("in.mod") +
                         ": pattern 0, row 3, channel 1: period 430 is no note of the three "
                         "octaves; played as period 428\n");
    const LoadedModule l = load(scratch("out.amf"));
    ASSERT_TRUE(l.m);
    const auto e = entries(l.m->patterns[0].track[1]);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].note, 60);
}

// ---- samples and orders ---------------------------------------------------------------------

TEST(Mod2Amf, SamplesBecomeUnsignedInstrumentsWithTheirLoops) {
    formats::Mod m = trackersong::plain();
    formats::ModSample &s = m.samples[2];
    trackersong::setName(s.name, "bell");
    s.words = 3;
    // The values sit at the edges of the signed range, where a wrong conversion shows: zero, one
    // either side of it, the highest and the lowest.
    s.bytes = {0, 1, -1, 127, -128, 64};
    s.volume = 33;
    s.finetune = 8; // -8: a quarter tone down
    s.loopStart = 1;
    s.loopWords = 2;
    ASSERT_EQ(convert(m).status, 0);
    const LoadedModule l = load(scratch("out.amf"));
    ASSERT_TRUE(l.m);
    // Empty sample slots are converted too, so a sample's number keeps pointing at the same
    // instrument.
    ASSERT_EQ(l.m->instrumentCount, 31);
    const INSTRUMENT &ins = l.m->instruments[2];
    EXPECT_STREQ(ins.name, "bell");
    EXPECT_EQ(ins.volume, 33);
    EXPECT_EQ(ins.size, 6u);
    // Loops are in words in the module and in bytes here: start 1 x 2 = 2, end (1 + 2) x 2 = 6,
    // which is just past the last looped byte.
    EXPECT_EQ(ins.loopstart, 2u);
    EXPECT_EQ(ins.loopend, 6u);
    // Finetune is a signed four-bit number, so 8 stands for 8 - 16 = -8. With 96 steps to the
    // octave that lowers the rate by a factor of 2^(-1/12): 8285 becomes 7820.
    EXPECT_EQ(ins.rate, std::lround(8285 * std::exp2(-8 / 96.0)));
    ASSERT_NE(ins.sample, nullptr);
    // Each byte moves up by 128, so silence goes from 0 to 0x80, -128 to 0x00 and 127 to 0xFF.
    EXPECT_EQ(std::vector<std::uint8_t>(ins.sample, ins.sample + 6),
              (std::vector<std::uint8_t>{0x80, 0x81, 0x7F, 0xFF, 0x00, 0xC0}));
    EXPECT_EQ(l.m->instruments[1].sample, nullptr); // no bytes: no sample
    EXPECT_EQ(l.m->instruments[0].rate, 8285);
}

TEST(Mod2Amf, ASampleOverTheFormatsLimitIsCutWithAWarning) {
    formats::Mod m = trackersong::plain();
    formats::ModSample &s = m.samples[4];
    trackersong::setName(s.name, "long choir");
    s.words = 40000;
    s.bytes.assign(80000, -100);
    s.loopStart = 30000;
    s.loopWords = 10000;
    const auto r = convert(m);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ruxtool: " + scratch("in.mod") +
                         ": sample 5 (long choir): 80000 bytes, cut to the format's 65519\n");
    const LoadedModule l = load(scratch("out.amf"));
    ASSERT_TRUE(l.m);
    EXPECT_EQ(l.m->instruments[4].size, 65519u);
    EXPECT_EQ(l.m->instruments[4].loopstart, 60000u);
    // The loop would run from byte 60000 to 80000. Its start lies within the 65519 bytes kept, so
    // only its end moves, to the new end of the sample.
    EXPECT_EQ(l.m->instruments[4].loopend, 65519u);
    // The last byte kept still holds the sample's own value: -100 + 128 = 28.
    EXPECT_EQ(l.m->instruments[4].sample[65518], 0x80 - 100);
}

TEST(Mod2Amf, TheOrderTableBecomesTheSongsPatterns) {
    formats::Mod m = trackersong::plain(3, 5);
    const std::uint8_t orders[] = {2, 0, 2, 1, 2};
    std::copy(std::begin(orders), std::end(orders), m.orders.begin());
    m.orders[100] = 1; // past the song's length: not played
    // Pattern p gets one note, on row p of channel 3 and with pitch p, so both the row and the
    // note tell which pattern an order was made from. Order 0 names pattern 2, so its track must
    // hold row 2 and note 50.
    for (int p = 0; p < 3; ++p) m.patterns[std::size_t(p)][4 * p + 3] = cell(1, p);
    ASSERT_EQ(convert(m).status, 0);
    const LoadedModule l = load(scratch("out.amf"));
    ASSERT_TRUE(l.m);
    ASSERT_EQ(l.m->patternCount, 5);
    for (int o = 0; o < 5; ++o) {
        const auto e = entries(l.m->patterns[o].track[3]);
        ASSERT_EQ(e.size(), 2u) << o;
        EXPECT_EQ(e[0].timesig, orders[o]) << o; // the row of the pattern's note
        EXPECT_EQ(e[1].note, 48 + orders[o]) << o;
        // Channels with nothing in them have no track at all, not an empty one.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(l.m->patterns[o].track[c], nullptr) << o;
    }
    // A pattern played twice is one track, named twice.
    EXPECT_EQ(l.m->patterns[0].track[3], l.m->patterns[2].track[3]);
    EXPECT_EQ(l.m->patterns[0].track[3], l.m->patterns[4].track[3]);
    // Guards the two checks above: they would also hold if all orders shared a single track.
    EXPECT_NE(l.m->patterns[0].track[3], l.m->patterns[1].track[3]);
}

TEST(Mod2Amf, ARestartPositionIsNamed) {
    formats::Mod m = trackersong::plain(1, 3);
    // Position 2 is within the 3 orders, so it is a real restart point that the conversion loses,
    // which earns a warning but not a refusal.
    m.restart = 2;
    const auto r = convert(m);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ruxtool: " + scratch("in.mod") +
                         ": the song restarts at order 2; converted, it starts again from its "
                         "beginning\n");
}

TEST(Mod2Amf, DoesNotWriteOverItsInput) {
    const std::string in = scratch("in.mod");
    const Bytes file = formats::modBytes(trackersong::plain());
    ASSERT_TRUE(formats::writeFile(in, file));
    const auto r = testsupport::runProgram(RUXTOOL_PATH, {"mod2amf", in, in});
    EXPECT_EQ(r.status, 1);
    // The status alone would not show a file emptied before the tool gave up, so the bytes are
    // compared as well.
    EXPECT_EQ(formats::readFile(in), file);
}

// ---- the song played ------------------------------------------------------------------------

constexpr int kRate = 44100;
constexpr int kSeconds = 30;

// Both songs are rendered with the same plain settings, so what differs in the output comes from
// the songs and not from the player's treatment of each format.
std::unique_ptr<openmpt::module> player(const Bytes &file) {
    auto m = std::make_unique<openmpt::module>(file);
    // Repeats without end, so that a song that finishes early does not cut the rendering short.
    m->set_repeat_count(-1);
    m->ctl_set_integer("dither", 0);
    // This emulation applies to Amiga modules, so left on it would colour the module and not the
    // converted song.
    m->ctl_set_boolean("render.resampler.emulate_amiga", false);
    m->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 100);
    // A filter length of 1 means no interpolation between sample points.
    m->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    return m;
}

struct Converted {
    Bytes mod, amf;
};

Converted everyEffect() {
    Converted c;
    c.mod = formats::modBytes(trackersong::everyEffect());
    EXPECT_TRUE(formats::writeFile(scratch("every.mod"), c.mod));
    const auto r = testsupport::runProgram(RUXTOOL_PATH,
                                           {"mod2amf", scratch("every.mod"), scratch("every.amf")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Silence here matters to the tests that play the song: any warning would mean an effect was
    // dropped or changed, and the two could no longer be expected to agree.
    EXPECT_EQ(r.err, "");
    c.amf = formats::readFile(scratch("every.amf")).value_or(Bytes{});
    return c;
}

// The song follows the module row for row: at every 10 ms of the first 30 s both are at the
// same order entry and row, as the show reads them.
TEST(Mod2AmfPlayed, ReachesEachRowWhenTheModuleDoes) {
    const Converted c = everyEffect();
    auto a = player(c.mod), b = player(c.amf);
    // 10 ms is 441 frames of two floats, 882 in all. The sound itself is thrown away, as rendering
    // is only what moves the players on.
    std::vector<float> buffer(2 * kRate / 100);
    int changes = 0, lastRow = -1;
    for (int step = 0; step < kSeconds * 100; ++step) {
        a->read_interleaved_stereo(kRate, kRate / 100, buffer.data());
        b->read_interleaved_stereo(kRate, kRate / 100, buffer.data());
        // Orders are compared and not pattern numbers, because the module plays a pattern again
        // where the converted song has a new one.
        ASSERT_EQ(a->get_current_order(), b->get_current_order()) << step * 10 << " ms";
        ASSERT_EQ(a->get_current_row(), b->get_current_row()) << step * 10 << " ms";
        changes += a->get_current_row() != lastRow;
        lastRow = a->get_current_row();
    }
    // Keeps the test from passing on two players that both stand still. At speed 6 and tempo 125 a
    // row lasts 120 ms, which makes 250 rows in 30 s; the stretch at speed 4, with rows of 80 ms,
    // takes the count above that.
    EXPECT_GT(changes, 250); // the rows moved on
}

// The waveforms of the two, window by window, each second of the first 30.
std::vector<double> correlations(const Converted &c) {
    auto a = player(c.mod), b = player(c.amf);
    std::vector<double> out;
    std::vector<float> x(2 * kRate), y(2 * kRate);
    for (int w = 0; w < kSeconds; ++w) {
        a->read_interleaved_stereo(kRate, kRate, x.data());
        b->read_interleaved_stereo(kRate, kRate, y.data());
        double xy = 0, xx = 0, yy = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            xy += double(x[i]) * y[i];
            xx += double(x[i]) * x[i];
            yy += double(y[i]) * y[i];
        }
        // Normalised correlation: 1 for the same shape whatever the loudness, less when notes
        // differ or drift in time. A window silent in either song would give 0/0, which is not a
        // number and fails the caller's comparison, so the song must sound in each second.
        out.push_back(xy / std::sqrt(xx * yy));
    }
    return out;
}

// Held to 0.99 a window. The song keeps its held notes to the periods that both formats
// play at one pitch, and its tempo change to two silent rows (docs/reference/module.md).
TEST(Mod2AmfPlayed, SoundsLikeTheModuleEverySecond) {
    const std::vector<double> r = correlations(everyEffect());
    ASSERT_EQ(r.size(), std::size_t(kSeconds));
    const auto lowest = std::min_element(r.begin(), r.end());
    EXPECT_GE(*lowest, 0.99) << "lowest in second " << lowest - r.begin() << ": " << *lowest;
    // Goes through all windows after the lowest has been reported, so that a failure lists each
    // second that fell short.
    for (std::size_t w = 0; w < r.size(); ++w) EXPECT_GE(r[w], 0.99) << "second " << w;
}

// ---- the check ------------------------------------------------------------------------------

TEST(Mod2Amf, TheCheckTakesTheConvertedSongAsTheMusic) {
    const fs::path dir = testsupport::scratchDir() / "data";
    fs::create_directories(dir);
    for (const auto &e : fs::directory_iterator(RUX_DATA_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    const std::string music = (dir / "ruxintro.amf").string();
    // Takes away the folder's own music first, so the check below can only find the converted
    // song.
    fs::remove(music);
    const formats::Mod m = trackersong::forTheShow();
    const std::string in = scratch("every.mod");
    ASSERT_TRUE(formats::writeFile(in, formats::modBytes(m)));
    ASSERT_EQ(testsupport::runProgram(RUXTOOL_PATH, {"mod2amf", in, music}).status, 0);
    // The program started below inherits this, so temporary files that follow TMPDIR land in the
    // scratch folder. The variable stays set for the rest of this test process.
    setenv("TMPDIR", testsupport::scratchDir().c_str(), 1);
    const auto r = testsupport::runProgram(RUXTOOL_PATH, {"check", dir.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The 13 orders are unrolled into patterns 0 to 12. Orders 0 and 1 take 7.68 s each; then
    // speed 4 holds to the end: 49 rows of order 2 (3.92 s), 48 rows of order 3 after the break to
    // row 16 (3.84 s) and eight full patterns of 5.12 s. That sums to 64.08 s, so a change to the
    // song's speeds, breaks or orders changes this line.
    EXPECT_NE(r.out.find("ruxintro.amf: OK: the music reaches pattern 12, which ends the show, "
                         "after 1 min 4 s\n"),
              std::string::npos)
        << r.out;
}

} // namespace
