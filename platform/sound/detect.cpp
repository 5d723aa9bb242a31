// Card detection. This machine has none of the cards: what is found is the host's sound
// output, as a Sound Blaster 16 ASP (or a Gravis Ultrasound named by ULTRASND, fed through
// the same output); tools may have the detection find any card instead (control.h).
#include <sound/detect.h>
#include <sound/kit.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

struct CardKind {
    int id;
    const char *name;
    std::uint16_t minRate, maxRate;
    std::int8_t stereo, sampleSize;
};

// The record each kind of card gets from its detection.
constexpr CardKind kKinds[] = {
    {ID_SB, "Sound Blaster", 4000, 44100, 0, 1},
    {ID_SBPRO, "Sound Blaster Pro", 4000, 44100, 1, 1},
    {ID_PAS, "Pro Audio Spectrum", 3000, 44100, 1, 1},
    {ID_PASPLUS, "Pro Audio Spectrum+", 3000, 44100, 1, 1},
    {ID_PAS16, "Pro Audio Spectrum 16", 3000, 44100, 1, 2},
    {ID_SB16, "Sound Blaster 16 ASP", 4000, 44100, 1, 2},
    {ID_DAC, "Simple DAC", 4000, 60000, 0, 1},
    {ID_ARIA, "Aria sound card", 4000, 44100, 1, 2},
    {ID_GUS, "Gravis Ultrasound", 19293, 44100, 1, 1},
};

void fill(SOUNDCARD *card, int id, std::uint16_t port, int irq, int dma) {
    SOUNDCARD c{};
    c.ID = static_cast<std::int8_t>(id);
    c.minRate = 4000;
    c.maxRate = 44100;
    c.sampleSize = 1;
    std::snprintf(c.name, sizeof c.name, "Sound card of type %d", id);
    for (const CardKind &k : kKinds) {
        if (k.id != id) continue;
        std::snprintf(c.name, sizeof c.name, "%s", k.name);
        c.minRate = k.minRate;
        c.maxRate = k.maxRate;
        c.stereo = k.stereo;
        c.sampleSize = k.sampleSize;
    }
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
    card->version = 0x0100;
    card->mixer = 1;
    card->extraField[0] = static_cast<std::uint8_t>(dma2);
    card->extraField[1] = static_cast<std::uint8_t>(irq2);
    return true;
}

// A simulated card: found by `detection` when it is the one that finds the simulated type.
bool simulated(const char *detection, SOUNDCARD *card) {
    const sound::Kit &k = sound::kit();
    if (!k.simulatedType) return false;
    const int t = *k.simulatedType;
    const char *finder = t == ID_GUS                    ? "detectGUS"
                         : t >= ID_PAS && t <= ID_PAS16 ? "detectPAS"
                         : t == ID_ARIA                 ? "detectAria"
                         : t == ID_SB16                 ? "detectSB16"
                         : t == ID_SBPRO                ? "detectSBPro"
                         : t == ID_SB                   ? "detectSB"
                                                        : "detectGUS"; // the first asked
    if (std::strcmp(finder, detection) != 0) return false;
    fill(card, t, t == ID_GUS ? 0x240 : 0x220, t == ID_GUS ? 11 : 5, t == ID_GUS ? 1 : 5);
    if (t == ID_GUS) card->version = 0x0100, card->mixer = 1;
    return true;
}

// Whether the host's sound output opens at all.
bool hostOutputOpens() {
    host::Audio &a = host::current().audio();
    if (!a.open({22050, 2, 2})) return false;
    a.close();
    return true;
}

void hintNoDevice() {
    std::fputs("sound: no sound device could be opened; SDL_AUDIODRIVER=dummy runs the intro "
               "without sound\n",
               stderr);
}

int result(const char *name, bool found, SOUNDCARD *card) {
    sound::logCall("%s result=%d", name, found ? 0 : -1);
    // The Gravis Ultrasound has no device interface: the kit feeds it by itself.
    if (found && card->ID == ID_GUS) {
        sound::kit().ownOutput = true;
        sound::kit().card = *card;
    }
    return found ? 0 : -1;
}

} // namespace

int detectGUS(SOUNDCARD *card) {
    bool found;
    if (sound::kit().simulating) {
        found = simulated("detectGUS", card);
    } else {
        const char *v = std::getenv("ULTRASND");
        found = v && parseUltrasnd(v, card);
    }
    return result("detectGUS", found, card);
}

int detectPAS(SOUNDCARD *card) {
    return result("detectPAS", sound::kit().simulating && simulated("detectPAS", card), card);
}

int detectAria(SOUNDCARD *card) {
    return result("detectAria", sound::kit().simulating && simulated("detectAria", card), card);
}

int detectSB16(SOUNDCARD *card) {
    bool found;
    if (sound::kit().simulating) {
        found = simulated("detectSB16", card);
    } else {
        found = hostOutputOpens();
        if (found) fill(card, ID_SB16, 0, 0, 0), card->version = 0x0400;
    }
    return result("detectSB16", found, card);
}

int detectSBPro(SOUNDCARD *card) {
    return result("detectSBPro", sound::kit().simulating && simulated("detectSBPro", card), card);
}

int detectSB(SOUNDCARD *card) {
    const bool found = sound::kit().simulating && simulated("detectSB", card);
    // The last detection: on the machine itself nothing was found, so the program is about
    // to say it found no card. Say why once it has, after its message.
    if (!found && !sound::kit().simulating) {
        static bool registered = false;
        if (!registered) std::atexit(hintNoDevice);
        registered = true;
    }
    return result("detectSB", found, card);
}
