// The table of cards.h.
#include <sound/cards.h>

namespace sound {
namespace {

using P = CardPlayer;

// clang-format off
const CardKind kCardKinds[] = {
    // id        name                     detection    interface  player    port   irq dma version mixer minRate maxRate stereo size word
    {ID_SB,      "Sound Blaster",         detectSB,    SDI_SB,    P::mixer, 0x220, 5,  5,  0,      0,    4000,   44100,  0,     1,   "sb"},
    {ID_SBPRO,   "Sound Blaster Pro",     detectSBPro, SDI_SBPro, P::mixer, 0x220, 5,  5,  0,      0,    4000,   44100,  1,     1,   "sbpro"},
    {ID_PAS,     "Pro Audio Spectrum",    detectPAS,   SDI_PAS,   P::mixer, 0x220, 5,  5,  0,      0,    3000,   44100,  1,     1,   "pas"},
    {ID_PASPLUS, "Pro Audio Spectrum+",   detectPAS,   SDI_PAS,   P::mixer, 0x220, 5,  5,  0,      0,    3000,   44100,  1,     1,   "pasplus"},
    {ID_PAS16,   "Pro Audio Spectrum 16", detectPAS,   SDI_PAS,   P::mixer, 0x220, 5,  5,  0,      0,    3000,   44100,  1,     2,   "pas16"},
    {ID_SB16,    "Sound Blaster 16 ASP",  detectSB16,  SDI_SB16,  P::mixer, 0x220, 5,  5,  0,      0,    4000,   44100,  1,     2,   "sb16"},
    {ID_DAC,     "Simple DAC",            nullptr,     nullptr,   P::none,  0x220, 5,  5,  0,      0,    4000,   60000,  0,     1,   nullptr},
    {ID_ARIA,    "Aria sound card",       detectAria,  SDI_ARIA,  P::mixer, 0x220, 5,  5,  0,      0,    4000,   44100,  1,     2,   "aria"},
    {ID_GUS,     "Gravis Ultrasound",     detectGUS,   nullptr,   P::kit,   0x240, 11, 1,  0x0100, 1,    19293,  44100,  1,     1,   "gus"},
};

const CardKind kOtherCard =
    {0,          nullptr,                 nullptr,     nullptr,   P::none,  0x220, 5,  5,  0,      0,    4000,   44100,  0,     1,   nullptr};
// clang-format on

} // namespace

formats::View<CardKind> cardKinds() {
    return kCardKinds;
}

// Searches by id because ids are not row positions: 9 is skipped, so cardKind(10) returns the
// ninth row and cardKind(9) returns null. The pointer refers to a static row and stays valid for
// the whole run.
const CardKind *cardKind(int id) {
    for (const CardKind &k : kCardKinds)
        if (k.id == id) return &k;
    // Callers must handle null; fill() and simulated() then use otherCardKind().
    return nullptr;
}

const CardKind &otherCardKind() {
    return kOtherCard;
}

} // namespace sound
