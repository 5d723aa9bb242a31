// The card detection: what ULTRASND makes of a Gravis Ultrasound, the host's output found
// as a Sound Blaster 16, and the simulated cards of the tools; and which cards each device
// interface starts.
#include "fake_host.h"

#include <sound/detect.h>
#include <sound/mcp.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace sound_test;

// Drives the card detections and the device interfaces over the fake host that KitTest installs
// afresh for each test. One suite feeds detectGUS different values of ULTRASND, another picks a
// card with sound::simulateCard and puts it to six detections, and the last hands
// mcpInitSoundDevice records that hold a type and nothing else. The suites that set ULTRASND unset
// it again themselves, because the environment belongs to the process and KitTest's teardown does
// not restore it.
struct UltrasndCase {
    const char *name, *value;
    bool found;
    int port, dma, irq, dma2, irq2;
    friend void PrintTo(const UltrasndCase &c, std::ostream *os) { *os << '"' << c.value << '"'; }
};

// KitTest takes no parameter, so WithParamInterface is mixed in to give the same fixture its
// cases.
class Ultrasnd : public KitTest, public testing::WithParamInterface<UltrasndCase> {};

TEST_P(Ultrasnd, FindsAGravisUltrasoundOnlyWhenAllFiveFieldsAreThere) {
    const UltrasndCase &c = GetParam();
    setenv("ULTRASND", c.value, 1);
    SOUNDCARD card{};
    // A marker that differs from the zero of a cleared record, so a failed detection that wrote
    // even a 0 here would show.
    card.ID = 99;
    const int r = detectGUS(&card);
    // Comes before the ASSERT, which leaves the test on failure and would otherwise pass the
    // variable on to later tests.
    unsetenv("ULTRASND");
    ASSERT_EQ(r, c.found ? 0 : -1);
    if (!c.found) {
        EXPECT_EQ(card.ID, 99) << "the record is left alone";
        return;
    }
    EXPECT_EQ(card.ID, ID_GUS);
    EXPECT_STREQ(card.name, "Gravis Ultrasound");
    EXPECT_EQ(card.version, 0x0100);
    EXPECT_EQ(card.ioPort, c.port);
    EXPECT_EQ(card.dmaChannel, c.dma);
    EXPECT_EQ(card.dmaIRQ, c.irq);
    EXPECT_EQ(card.extraField[0], c.dma2);
    EXPECT_EQ(card.extraField[1], c.irq2);
    EXPECT_EQ(card.minRate, 19293);
    EXPECT_EQ(card.maxRate, 44100);
    EXPECT_EQ(card.stereo, 1);
    EXPECT_EQ(card.mixer, 1);
    EXPECT_EQ(card.sampleSize, 1);
}

// The variable gives the port in hex, both DMA channels, then both IRQs, while a case lists port,
// dma, irq, dma2, irq2. So "2A0,3,5,12,15" is expected as port 0x2A0, dma 3, irq 12, dma2 5, irq2
// 15.
INSTANTIATE_TEST_SUITE_P(
    Values, Ultrasnd,
    testing::Values(UltrasndCase{"Usual", "240,1,1,11,7", true, 0x240, 1, 11, 1, 7},
                    UltrasndCase{"HexPort", "2A0,3,5,12,15", true, 0x2A0, 3, 12, 5, 15},
                    UltrasndCase{"Empty", "", false, 0, 0, 0, 0, 0},
                    UltrasndCase{"FourFields", "240,1,1,11", false, 0, 0, 0, 0, 0},
                    UltrasndCase{"EmptyField", "240,,1,11,7", false, 0, 0, 0, 0, 0},
                    UltrasndCase{"Garbage", "ultrasound", false, 0, 0, 0, 0, 0},
                    UltrasndCase{"TrailingGarbage", "240,1,1,11,7 x", false, 0, 0, 0, 0, 0},
                    UltrasndCase{"Huge", "240,99999999999999999999,1,11,7", false, 0, 0, 0, 0, 0},
                    UltrasndCase{"Negative", "240,-1,1,11,7", false, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<UltrasndCase> &i) { return std::string(i.param.name); });

// No card is simulated here, so the fake sound output is what detectSB16 has to go by.
TEST_F(KitTest, TheHostsOutputIsFoundAsASoundBlaster16AndNothingElseIsThere) {
    SOUNDCARD card{};
    EXPECT_EQ(detectPAS(&card), -1);
    EXPECT_EQ(detectAria(&card), -1);
    ASSERT_EQ(detectSB16(&card), 0);
    EXPECT_EQ(card.ID, ID_SB16);
    EXPECT_STREQ(card.name, "Sound Blaster 16 ASP");
    EXPECT_EQ(card.sampleSize, 2);
    EXPECT_EQ(card.stereo, 1);
    EXPECT_EQ(detectSBPro(&card), -1);
    // Makes the fake's available() and open() both return false. The detection has just succeeded,
    // so this also shows that it asks the host again and keeps no earlier answer.
    fake->audioImpl.opens = false;
    EXPECT_EQ(detectSB16(&card), -1);
}

struct SimCase {
    int type;
    const char *finder;
    const char *name;
    int stereo, sampleSize;
    // The IRQ stands before the DMA channel here, the reverse of UltrasndCase: type 10's 0x240,
    // 11, 1 means IRQ 11, DMA 1.
    int port, irq, dma, version, mixer;
    friend void PrintTo(const SimCase &c, std::ostream *os) { *os << "type " << c.type; }
};

class Simulated : public KitTest, public testing::WithParamInterface<SimCase> {};

TEST_P(Simulated, IsFoundByItsOwnDetectionAloneWhateverUltrasndSays) {
    const SimCase &c = GetParam();
    // A complete Gravis setting, which detectGUS would accept if nothing were simulated. With type
    // 1 chosen it must still return -1, and types 7 and 42 must report port 0x220, not the 0x240
    // given here.
    setenv("ULTRASND", "240,1,1,11,7", 1);
    sound::simulateCard(c.type);
    using Detect = int (*)(SOUNDCARD *);
    const std::pair<const char *, Detect> detections[] = {
        {"detectGUS", detectGUS},   {"detectPAS", detectPAS},     {"detectAria", detectAria},
        {"detectSB16", detectSB16}, {"detectSBPro", detectSBPro}, {"detectSB", detectSB}};
    for (const auto &[name, detect] : detections) {
        // A new record for each detection, so fields filled by one cannot satisfy the checks on
        // another.
        SOUNDCARD card{};
        const bool mine = std::strcmp(name, c.finder) == 0;
        EXPECT_EQ(detect(&card), mine ? 0 : -1) << name;
        if (!mine) continue;
        EXPECT_EQ(card.ID, c.type);
        EXPECT_STREQ(card.name, c.name);
        EXPECT_EQ(card.stereo, c.stereo);
        EXPECT_EQ(card.sampleSize, c.sampleSize);
        EXPECT_EQ(card.ioPort, c.port);
        EXPECT_EQ(card.dmaIRQ, c.irq);
        EXPECT_EQ(card.dmaChannel, c.dma);
        EXPECT_EQ(card.version, c.version);
        EXPECT_EQ(card.mixer, c.mixer);
    }
    unsetenv("ULTRASND");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cards, Simulated,
    testing::Values(
        SimCase{1,  "detectSB",    "Sound Blaster",         0, 1, 0x220, 5,  5, 0,      0},
        SimCase{2,  "detectSBPro", "Sound Blaster Pro",     1, 1, 0x220, 5,  5, 0,      0},
        SimCase{3,  "detectPAS",   "Pro Audio Spectrum",    1, 1, 0x220, 5,  5, 0,      0},
        SimCase{4,  "detectPAS",   "Pro Audio Spectrum+",   1, 1, 0x220, 5,  5, 0,      0},
        SimCase{5,  "detectPAS",   "Pro Audio Spectrum 16", 1, 2, 0x220, 5,  5, 0,      0},
        SimCase{6,  "detectSB16",  "Sound Blaster 16 ASP",  1, 2, 0x220, 5,  5, 0,      0},
        SimCase{8,  "detectAria",  "Aria sound card",       1, 2, 0x220, 5,  5, 0,      0},
        SimCase{10, "detectGUS",   "Gravis Ultrasound",     1, 1, 0x240, 11, 1, 0x0100, 1},
        SimCase{7,  "detectGUS",   "Simple DAC",            0, 1, 0x220, 5,  5, 0,      0},
        SimCase{42, "detectGUS",   "Sound card of type 42", 0, 1, 0x220, 5,  5, 0,      0}),
    [](const testing::TestParamInfo<SimCase> &i) {
        // Test names allow no spaces and must be unique, which the type number meets and the card
        // names do not.
        return "Type" + std::to_string(i.param.type);
    });
// clang-format on

struct InterfaceCase {
    const char *name;
    SDI_INIT sdi;
    std::vector<int> starts; // the card types it starts
    friend void PrintTo(const InterfaceCase &c, std::ostream *os) { *os << c.name; }
};

class DeviceInterface : public KitTest, public testing::WithParamInterface<InterfaceCase> {};

TEST_P(DeviceInterface, StartsItsOwnKindsOfCardAndNoOther) {
    const InterfaceCase &c = GetParam();
    // Includes types that no interface lists, such as 10, the Gravis Ultrasound, which all five
    // must refuse. startKit likewise skips mcpInitSoundDevice for that card.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 42}) {
        SOUNDCARD card{};
        // The rest of the record stays zero, so the type alone decides the outcome.
        card.ID = static_cast<std::int8_t>(type);
        const bool starts = std::find(c.starts.begin(), c.starts.end(), type) != c.starts.end();
        EXPECT_EQ(mcpInitSoundDevice(c.sdi, &card), starts ? 0 : -1) << "type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, DeviceInterface,
    testing::Values(InterfaceCase{"SB", SDI_SB, {ID_SB}},
                    InterfaceCase{"SBPro", SDI_SBPro, {ID_SBPRO}},
                    InterfaceCase{"PAS", SDI_PAS, {ID_PAS, ID_PASPLUS, ID_PAS16}},
                    InterfaceCase{"SB16", SDI_SB16, {ID_SB16}},
                    InterfaceCase{"ARIA", SDI_ARIA, {ID_ARIA}}),
    [](const testing::TestParamInfo<InterfaceCase> &i) { return std::string(i.param.name); });

} // namespace
