// The MultiChannelPlayer's C interface: binds to a card through its device interface, opens
// the host's sound output in the card's format and starts the mixer (mixer.cpp) on it.
#include <sound/cards.h>
#include <sound/engine.h>
#include <sound/kit.h>
#include <sound/mcp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Every device interface drives the host's output; each starts only the kinds of card whose
// row in the table of cards names it, and none when the card is made to fail.
template <SDI_INIT Interface> int startCard(SOUNDCARD *card) {
    if (sound::current().controls.failMixer || !card) return -1;
    const sound::CardKind *kind = sound::cardKind(card->ID);
    return kind && kind->interface == Interface ? 0 : -1;
}

void stopCard(void) {}

int bind(SOUNDDEVICE *device, const char *name, int (*init)(SOUNDCARD *)) {
    device->name = name;
    device->init = init;
    device->close = stopCard;
    return 0;
}

// The rate to mix at: the asked one, or RUXINTRO_MIXRATE, kept within the card's range.
unsigned mixingRate(unsigned asked, const SOUNDCARD &card) {
    if (const char *env = std::getenv("RUXINTRO_MIXRATE")) {
        char *end = nullptr;
        const long v = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && v > 0 && v <= 1000000) asked = static_cast<unsigned>(v);
    }
    return std::clamp<unsigned>(asked, card.minRate, std::max(card.minRate, card.maxRate));
}

} // namespace

int SDI_SB(SOUNDDEVICE *device) {
    return bind(device, "SDI_SB", startCard<SDI_SB>);
}
int SDI_SBPro(SOUNDDEVICE *device) {
    return bind(device, "SDI_SBPro", startCard<SDI_SBPro>);
}
int SDI_PAS(SOUNDDEVICE *device) {
    return bind(device, "SDI_PAS", startCard<SDI_PAS>);
}
int SDI_SB16(SOUNDDEVICE *device) {
    return bind(device, "SDI_SB16", startCard<SDI_SB16>);
}
int SDI_ARIA(SOUNDDEVICE *device) {
    return bind(device, "SDI_ARIA", startCard<SDI_ARIA>);
}

int mcpInitSoundDevice(SDI_INIT sdi, SOUNDCARD *card) {
    sound::Kit &k = sound::current();
    SOUNDDEVICE ops{};
    if (sdi) sdi(&ops);
    sound::logCall("mcpInitSoundDevice sdi=%s", ops.name ? ops.name : "none");
    k.mixer.device = nullptr;
    if (!ops.init || !card || ops.init(card) != 0) return -1;
    k.mixer.deviceOps = ops;
    k.mixer.device = &k.mixer.deviceOps;
    k.mixer.card = *card;
    return 0;
}

int mcpInit(MCPSTRUCT *init) {
    sound::Kit &k = sound::current();
    int result = -1;
    // The card bound through its device interface, or one the kit feeds by itself.
    const bool ownCard = k.detection.ownCard && !k.controls.failMixer;
    if (init && (k.mixer.device || ownCard)) {
        if (!k.mixer.device) k.mixer.card = *k.detection.ownCard;
        const SOUNDCARD &c = k.mixer.card;
        const host::AudioFormat f{static_cast<int>(mixingRate(init->samplingRate, c)),
                                  c.sampleSize == 2 ? 2 : 1, c.stereo ? 2 : 1};
        std::lock_guard lock(k.mutex);
        if (host::current().audio().open(f)) {
            k.mixer.output.emplace();
            k.mixer.output->format = f;
            k.masterVolume = 64;
            k.engine().setGain(sound::gain());
            result = 0;
        }
    }
    if (init)
        sound::logCall("mcpInit samplingRate=%u options=%u bufferSize=%u reqSize=%u result=%d",
                       init->samplingRate, init->options, init->bufferSize, init->reqSize, result);
    return result;
}

void mcpClose(void) {
    sound::Kit &k = sound::current();
    if (!k.mixer.output) return;
    sound::logCall("mcpClose");
    // The sound written is heard to its end first; the routine runs on meanwhile, and the
    // player has stopped, so it writes nothing more.
    sound::playOut();
    std::lock_guard lock(k.mutex);
    host::current().audio().close();
    if (k.mixer.device) k.mixer.device->close();
    k.mixer.output.reset();
    k.mixer.device = nullptr;
}

int mcpStartVoice(void) {
    sound::logCall("mcpStartVoice");
    sound::Kit &k = sound::current();
    std::lock_guard lock(k.mutex);
    if (!k.mixer.output) return -1;
    sound::startOutput();
    return 0;
}

int mcpSetMasterVolume(std::int32_t volume) {
    sound::logCall("mcpSetMasterVolume volume=%d", static_cast<int>(volume));
    if (static_cast<std::uint32_t>(volume) > 64) return -1;
    sound::current().masterVolume = static_cast<int>(volume);
    sound::gainChanged();
    return 0;
}
