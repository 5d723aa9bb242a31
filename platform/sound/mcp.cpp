// The mixer: binds to a card through its device interface, opens the host's sound output in
// the card's format and fills it with what the engine renders at every call of the player's
// routine.
#include <sound/engine.h>
#include <sound/kit.h>
#include <sound/mcp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Every device interface drives the host's output; each starts only the kind of card it is
// made for, and none when the card is made to fail.
template <int First, int Last> int startCard(SOUNDCARD *card) {
    if (sound::current().controls.failMixer || !card || card->ID < First || card->ID > Last)
        return -1;
    return 0;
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
    return bind(device, "SDI_SB", startCard<ID_SB, ID_SB>);
}
int SDI_SBPro(SOUNDDEVICE *device) {
    return bind(device, "SDI_SBPro", startCard<ID_SBPRO, ID_SBPRO>);
}
int SDI_PAS(SOUNDDEVICE *device) {
    return bind(device, "SDI_PAS", startCard<ID_PAS, ID_PAS16>);
}
int SDI_SB16(SOUNDDEVICE *device) {
    return bind(device, "SDI_SB16", startCard<ID_SB16, ID_SB16>);
}
int SDI_ARIA(SOUNDDEVICE *device) {
    return bind(device, "SDI_ARIA", startCard<ID_ARIA, ID_ARIA>);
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
    sound::logCall("mcpClose");
    sound::Kit &k = sound::current();
    // The sound written is heard to its end first; the routine runs on meanwhile, and the
    // player has stopped, so it writes nothing more.
    sound::playOut();
    std::lock_guard lock(k.mutex);
    if (k.mixer.output) host::current().audio().close();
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

namespace sound {
namespace {

// Writes `frames` frames of the mix out to the host in the card's format: as many as the
// output has room for, the rest dropped and counted.
void writeOut(Output &o, std::size_t frames) {
    const std::size_t samples = frames * static_cast<std::size_t>(o.format.channels);
    o.out.resize(samples * static_cast<std::size_t>(o.format.sampleBytes));
    for (std::size_t i = 0; i < samples; ++i) {
        const int s = o.mix[i];
        if (o.format.sampleBytes == 1) {
            o.out[i] = static_cast<std::uint8_t>((s >> 8) + 128);
        } else {
            o.out[2 * i] = static_cast<std::uint8_t>(s & 0xFF);
            o.out[2 * i + 1] = static_cast<std::uint8_t>((s >> 8) & 0xFF);
        }
    }
    const std::size_t taken = host::current().audio().write(o.out.data(), frames);
    o.framesOut += static_cast<std::int64_t>(frames);
    o.dropped += static_cast<std::int64_t>(frames - std::min(taken, frames));
}

} // namespace

void startOutput() {
    Output &o = *current().mixer.output;
    if (o.voiceStarted) return;
    o.voiceStarted = true;
    // A device that reads ahead is given a lead of silence, so that it never runs dry
    // between two calls of the player's routine.
    const std::int64_t lead = host::current().audio().startLead();
    if (lead <= 0) return;
    o.mix.assign(static_cast<std::size_t>(lead) * static_cast<std::size_t>(o.format.channels), 0);
    writeOut(o, static_cast<std::size_t>(lead));
}

void mixStep(std::size_t frames) {
    Kit &k = current();
    Output &o = *k.mixer.output;
    o.mix.resize(frames * static_cast<std::size_t>(o.format.channels));
    // An engine whose sound goes out by itself renders silence here, and counts the step.
    k.engine().render(o.format, o.mix.data(), frames);
    if (frames > 0 && k.engine().mixesHere()) writeOut(o, frames);
}

void playOut() {
    host::Host &h = host::current();
    int rate = 0;
    {
        std::lock_guard lock(current().mutex);
        if (current().mixer.output) rate = current().mixer.output->format.rate;
    }
    if (rate <= 0) return;
    host::SoundDevice &a = h.audio();
    host::Clock &c = h.clock();
    // At most what it holds now, and a moment more for a device that is slow to say so.
    const double until = c.now() + static_cast<double>(a.queued()) / rate + 0.25;
    while (a.queued() > 0 && c.now() < until) c.sleepUntil(std::min(until, c.now() + 0.005));
}

int gain() {
    // Master volume and the channel device's volume, both out of 64.
    return current().masterVolume.load() * current().deviceVolume.load();
}

void gainChanged() {
    current().engine().setGain(gain());
}

} // namespace sound
