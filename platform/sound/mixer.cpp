// The kit's mixer: what the engine renders at every call of the player's routine, written out
// to the host's sound output in the card's format, and the gain it is rendered at.
#include <sound/engine.h>
#include <sound/kit.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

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
