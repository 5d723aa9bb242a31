// The sound start-up through the headless runner: the path each kind of card takes (seen in
// the sound kit's call log and the mixed sound's format), the five fatal messages with the
// shut-down routines that run after each, and the show without its music.
#include "runner.h"

#include <formats/wav.h>

namespace {

using namespace intro_test;

// Follows the sound start-up through its log of kit calls, which this helper reads one line per
// call. CardPath compares the whole log of a successful run with a list built from the card's
// record, then checks the format of the mixed sound. Failure makes one step of the start-up fail
// and checks the message, the exit status and the end of the log. NoMusic takes the module away or
// makes it unreadable and follows the picture through the trace instead. The runs are given a key,
// since the show would otherwise play on.
std::vector<std::string> lines(const fs::path &file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

struct CardCase {
    const char *card;
    const char *finder; // the detection that finds it
    const char *sdi;    // the device interface chosen, "" for none
    const char *voice;  // the output start
    // In the cases below the buffer grows with the bytes of one sample over all channels: 2420 for
    // 1 byte, 4840 for 2 and 9681 for 4. reqSize is half of it, rounded down, so 9681 gives 4840.
    int bufferSize, reqSize;
    int rate, channels, bits; // the mixed sound
    friend void PrintTo(const CardCase &c, std::ostream *os) { *os << "--card " << c.card; }
};

class CardPath : public testing::TestWithParam<CardCase> {};

TEST_P(CardPath, StartsTheKitInOrderWithTheCardsBufferAndFormat) {
    const CardCase &c = GetParam();
    fs::path dir = dataCopy("data");
    // With the key at frame 0 the log holds the start-up, the fade and the shut-down, with nothing
    // of the show between them.
    RunResult r = render(dir, {"--card", c.card, "--key-at", "0", "--sound-log",
                               (dir / "log.txt").string(), "--wav", (dir / "out.wav").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The detections in their order, up to the one that finds the card.
    std::vector<std::string> want = {"tsInit"};
    for (const char *d :
         {"detectGUS", "detectPAS", "detectAria", "detectSB16", "detectSBPro", "detectSB"}) {
        // For sb16 the list runs detectGUS, detectPAS and detectAria with -1, then detectSB16 with
        // 0, and stops there: once a card is found, the later detections must not be called.
        const bool found = std::string(d) == c.finder;
        want.push_back(std::string(d) + " result=" + (found ? "0" : "-1"));
        if (found) break;
    }
    // For the gus case sdi is empty and the log must have no such line at all.
    if (*c.sdi) want.push_back(std::string("mcpInitSoundDevice sdi=") + c.sdi);
    // The kit is asked for 13000 with each card, even the gus case, whose sound is then mixed at
    // 19293.
    want.push_back(
        "mcpInit samplingRate=13000 options=2 bufferSize=" + std::to_string(c.bufferSize) +
        " reqSize=" + std::to_string(c.reqSize) + " result=0");
    want.insert(want.end(),
                {"cdiInit", "cdiRegister first=0 last=31", "ampInit options=0 result=0",
                 "tsAddRoutine period=11931", c.voice, "cdiSetupChannels channel=0 count=8",
                 "cdiSetMasterVolume channel=0 volume=64", "ampPlayModule options=1"});
    // The fade-out steps the master volume down from 64 to 1, one call for each of its 64 frames;
    // the log goes straight from 1 to the closing calls, with no call for 0.
    for (int v = 64; v >= 1; --v) want.push_back("mcpSetMasterVolume volume=" + std::to_string(v));
    // The parts close in the reverse of the order they were started in: the player, the mixer,
    // then the timer.
    want.insert(want.end(), {"ampClose", "mcpClose", "tsClose"});
    // The complete lists are compared, so an extra call, a missing one or a changed order fails.
    EXPECT_EQ(lines(dir / "log.txt"), want);

    auto wav = formats::readWav(readFile(dir / "out.wav"));
    ASSERT_TRUE(wav) << wav.fault().what;
    // This is the rate of the mixed sound, not the samplingRate in the log; the two differ for
    // gus.
    EXPECT_EQ(wav.value().format.rate, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(wav.value().format.channels, c.channels);
    EXPECT_EQ(wav.value().format.bits, c.bits);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardPath,
    testing::Values(
        CardCase{"sb", "detectSB", "SDI_SB", "mcpStartVoice", 2420, 1210, 13000, 1, 8},
        CardCase{"sbpro", "detectSBPro", "SDI_SBPro", "mcpStartVoice", 4840, 2420, 13000, 2, 8},
        // The Pro Audio Spectrums are driven with 2-byte samples even when their
        // record says 1.
        CardCase{"pas", "detectPAS", "SDI_PAS", "mcpStartVoice", 9681, 4840, 13000, 2, 16},
        CardCase{"pasplus", "detectPAS", "SDI_PAS", "mcpStartVoice", 9681, 4840, 13000, 2, 16},
        CardCase{"pas16", "detectPAS", "SDI_PAS", "mcpStartVoice", 9681, 4840, 13000, 2, 16},
        CardCase{"sb16", "detectSB16", "SDI_SB16", "mcpStartVoice", 9681, 4840, 13000, 2, 16},
        CardCase{"aria", "detectAria", "SDI_ARIA", "mcpStartVoice", 9681, 4840, 13000, 2, 16},
        // No device interface: the kit feeds it at a rate within its own range.
        CardCase{"gus", "detectGUS", "", "gusStartVoice", 4840, 2420, 19293, 2, 8}),
    [](const testing::TestParamInfo<CardCase> &i) { return std::string(i.param.card); });

struct FailCase {
    // Also the test's name, so letters and digits only.
    const char *name;
    std::vector<std::string> args;
    const char *message;
    std::vector<std::string> logEnd; // the failing call, then the shut-down routines
    friend void PrintTo(const FailCase &c, std::ostream *os) { *os << c.name; }
};

class Failure : public testing::TestWithParam<FailCase> {};

TEST_P(Failure, EndsWithItsMessageStatus255AndTheShutDownsRegisteredSoFar) {
    const FailCase &c = GetParam();
    fs::path dir = dataCopy("data");
    std::vector<std::string> args = c.args;
    // The key ends a run that gets through the start-up against expectation, which then fails on
    // its status instead of playing the whole show.
    args.insert(args.end(), {"--key-at", "0", "--sound-log", (dir / "log.txt").string()});
    RunResult r = render(dir, args);
    EXPECT_EQ(r.status, 255);
    // The closing line follows the message after a line feed and a carriage return, in that order.
    EXPECT_EQ(r.out, std::string(c.message) + "\n\rAborting Intro...");
    EXPECT_EQ(r.trace.size(), 1u) << "no frame after the start-up's";
    const std::vector<std::string> log = lines(dir / "log.txt");
    // Must be fatal: stepping back further than the log is long, in the next check, would be
    // undefined.
    ASSERT_GE(log.size(), c.logEnd.size());
    // Only the tail is compared, because the calls before it depend on how far the start-up came.
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(c.logEnd.size()), log.end()),
              c.logEnd);
}

// The later a step fails, the more is shut down. After a failed detection or mcpInit only tsClose
// runs, while a failed ampInit finds the mixer already running, so mcpClose comes before tsClose.
// A card given by number is reported by the first detection, detectGUS, and its type is turned
// down before any device is set up. Without --card the log shows SDI_SB16, so the last three cases
// run on that card.
INSTANTIATE_TEST_SUITE_P(
    StartUp, Failure,
    testing::Values(
        FailCase{"NoCard",
                 {"--card", "none"},
                 "Couldn't find sound card",
                 {"detectSB result=-1", "tsClose"}},
        FailCase{"Type7",
                 {"--card", "7"},
                 "Invalid Sound Device Interface",
                 {"detectGUS result=0", "tsClose"}},
        FailCase{"Type0",
                 {"--card", "0"},
                 "Invalid Sound Device Interface",
                 {"detectGUS result=0", "tsClose"}},
        FailCase{"Type9",
                 {"--card", "9"},
                 "Invalid Sound Device Interface",
                 {"detectGUS result=0", "tsClose"}},
        FailCase{"Type11",
                 {"--card", "11"},
                 "Invalid Sound Device Interface",
                 {"detectGUS result=0", "tsClose"}},
        FailCase{"NoMemory",
                 {"--fail", "alloc"},
                 "Not enough memory!",
                 {"mcpInitSoundDevice sdi=SDI_SB16", "tsClose"}},
        FailCase{"NoMixer",
                 {"--fail", "mcp"},
                 " Couldn't initialize MultiChannelPlayer",
                 {"mcpInit samplingRate=13000 options=2 bufferSize=9681 reqSize=4840 result=-1",
                  "tsClose"}},
        FailCase{"NoPlayer",
                 {"--fail", "amp"},
                 " Couldn't initialize AdvancedModulePlayer",
                 {"ampInit options=0 result=-1", "mcpClose", "tsClose"}}),
    [](const testing::TestParamInfo<FailCase> &i) { return std::string(i.param.name); });

class NoMusic : public testing::TestWithParam<const char *> {};

// Without a module that loads, the show stays at pattern 0, row 0: the quotation fades in
// and holds until a key, and nothing is said about it.
TEST_P(NoMusic, TheShowHoldsTheQuotationFadedInUntilAKeyAndSaysNothing) {
    fs::path dir = dataCopy("data");
    fs::remove(dir / "ruxintro.amf");
    // Turned into a string so that the text is compared and not the pointers. The "refused" case
    // puts a file back that starts like a module but ends after seven bytes.
    if (std::string(GetParam()) == "refused")
        writeFile(dir / "ruxintro.amf", {'A', 'M', 'F', 2, 0, 0, 0});
    RunResult r = render(dir, {"--key-at", "200"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The start-up's line, 200 frames up to the key and the 64 frames of the fade-out.
    ASSERT_EQ(r.trace.size(), 1u + 200u + 64u);
    for (std::size_t k = 1; k < r.trace.size(); ++k) {
        ASSERT_EQ(r.trace[k].pattern, 0) << k;
        ASSERT_EQ(r.trace[k].row, 0) << k;
        const int level = std::min<int>(2 * static_cast<int>(k), 60);
        const std::string grey = std::to_string(level);
        ASSERT_EQ(r.trace[k].c3, grey + "," + grey + "," + grey) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(File, NoMusic, testing::Values("missing", "refused"),
                         [](const testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param);
                         });

} // namespace
