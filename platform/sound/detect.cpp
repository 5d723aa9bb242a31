// Card detection. This machine has none of the cards: what is found is the host's sound
// output, as a Sound Blaster 16 ASP (or a Gravis Ultrasound named by ULTRASND, fed through
// the same output); tools may have the detection find any card instead (control.h).
#include <sound/cards.h>
#include <sound/detect.h>
#include <sound/kit.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The record of a card of type `id` at `port`, `irq` and `dma`, as its kind's row has it.
void fill(SOUNDCARD *card, int id, std::uint16_t port, int irq, int dma) {
    const sound::CardKind *known = sound::cardKind(id);
    const sound::CardKind &k = known ? *known : sound::otherCardKind();
    SOUNDCARD c{};
    c.ID = static_cast<std::int8_t>(id);
    if (k.name)
        std::snprintf(c.name, sizeof c.name, "%s", k.name);
    else
        std::snprintf(c.name, sizeof c.name, "Sound card of type %d", id);
    c.version = k.version;
    c.mixer = k.mixer;
    c.minRate = k.minRate;
    c.maxRate = k.maxRate;
    c.stereo = k.stereo;
    c.sampleSize = k.sampleSize;
    c.ioPort = port;
    c.dmaIRQ = static_cast<std::int8_t>(irq);
    c.dmaChannel = static_cast<std::int8_t>(dma);
    *card = c;
}

// One field of ULTRASND: a number in `base` that fits `max`, then `end` (',' or the end).
bool field(const char *&p, int base, long max, char end, long &value) {
    if (*p == '\0' || *p == ',') return false;
    char *stop = nullptr;
    errno = 0;
    value = std::strtol(p, &stop, base);
    if (stop == p || errno == ERANGE || value < 0 || value > max) return false;
    p = stop;
    if (*p != end) return false;
    if (end == ',') ++p;
    return true;
}

// ULTRASND as "port,dma,dma2,irq,irq2", the port in hexadecimal; anything else is no card.
bool parseUltrasnd(const char *v, SOUNDCARD *card) {
    long port, dma, dma2, irq, irq2;
    const char *p = v;
    if (!field(p, 16, 0xFFFF, ',', port) || !field(p, 10, 127, ',', dma) ||
        !field(p, 10, 255, ',', dma2) || !field(p, 10, 127, ',', irq) ||
        !field(p, 10, 255, '\0', irq2))
        return false;
    fill(card, ID_GUS, static_cast<std::uint16_t>(port), static_cast<int>(irq),
         static_cast<int>(dma));
    card->extraField[0] = static_cast<std::uint8_t>(dma2);
    card->extraField[1] = static_cast<std::uint8_t>(irq2);
    return true;
}

// A simulated card: found by `detection` when it is the one that finds the simulated type;
// a type that no detection finds is found by the first one asked. It stands where its kind's
// row puts it.
bool simulated(int (*detection)(SOUNDCARD *), SOUNDCARD *card) {
    const sound::Controls &c = sound::current().controls;
    if (!c.simulatedType) return false;
    const int t = *c.simulatedType;
    const sound::CardKind *known = sound::cardKind(t);
    const sound::CardKind &kind = known ? *known : sound::otherCardKind();
    const auto finder = kind.detection ? kind.detection : detectGUS;
    if (finder != detection) return false;
    fill(card, t, kind.port, kind.irq, kind.dma);
    return true;
}

int result(const char *name, bool found, SOUNDCARD *card) {
    sound::logCall("%s result=%d", name, found ? 0 : -1);
    // A card that no device interface takes over is fed by the kit itself.
    const sound::CardKind *kind = found ? sound::cardKind(card->ID) : nullptr;
    if (kind && kind->player == sound::CardPlayer::kit) sound::current().detection.ownCard = *card;
    return found ? 0 : -1;
}

bool simulating() {
    return sound::current().controls.simulating;
}

} // namespace

int detectGUS(SOUNDCARD *card) {
    bool found;
    if (simulating()) {
        found = simulated(detectGUS, card);
    } else {
        const char *v = std::getenv("ULTRASND");
        found = v && parseUltrasnd(v, card);
    }
    return result("detectGUS", found, card);
}

int detectPAS(SOUNDCARD *card) {
    return result("detectPAS", simulating() && simulated(detectPAS, card), card);
}

int detectAria(SOUNDCARD *card) {
    return result("detectAria", simulating() && simulated(detectAria, card), card);
}

int detectSB16(SOUNDCARD *card) {
    bool found;
    if (simulating()) {
        found = simulated(detectSB16, card);
    } else {
        // The machine's own sound output, asked without opening it: the mixer opens it once,
        // in the format it mixes.
        found = host::current().audio().available();
        if (found) fill(card, ID_SB16, 0, 0, 0), card->version = 0x0400;
    }
    return result("detectSB16", found, card);
}

int detectSBPro(SOUNDCARD *card) {
    return result("detectSBPro", simulating() && simulated(detectSBPro, card), card);
}

int detectSB(SOUNDCARD *card) {
    return result("detectSB", simulating() && simulated(detectSB, card), card);
}
