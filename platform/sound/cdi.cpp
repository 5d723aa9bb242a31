// The channel interface: a table of which channel device serves each of the 32 channels;
// the mixer's device CDI_MCP takes 1 to 32 channels and a volume of 0 to 64.
#include <sound/cdi.h>
#include <sound/kit.h>

namespace {

// The volume table is ignored here. A refused count leaves the previous one in place.
int mcpSetupChannels(std::int32_t count, std::uint16_t *) {
    if (count < 1 || count > 32) return -1;
    sound::current().channels.count = static_cast<int>(count);
    return 0;
}

int mcpChannelVolume(std::int32_t volume) {
    if (volume < 0 || volume > 64) return -1;
    // Stored before gainChanged() runs, so that call already sees the new volume.
    sound::current().deviceVolume = static_cast<int>(volume);
    sound::gainChanged();
    return 0;
}

// Gives null both for a channel out of range and for one with no device, which the callers turn
// into -1. The range test must come before the cast, as a negative channel would become a huge
// index.
CDIDEVICE *served(std::int32_t channel) {
    const sound::Kit &k = sound::current();
    if (!k.channels.started || channel < 0 || channel > 31) return nullptr;
    return k.channels.device[static_cast<std::size_t>(channel)];
}

} // namespace

CDIDEVICE CDI_MCP = {"CDI_MCP", mcpSetupChannels, mcpChannelVolume};

int cdiInit(void) {
    sound::logCall("cdiInit");
    sound::Kit &k = sound::current();
    k.channels.started = true;
    // Calling cdiInit again drops earlier registrations, so devices must be registered after it.
    k.channels.device.fill(nullptr);
    return 0;
}

int cdiRegister(CDIDEVICE *device, std::int32_t first, std::int32_t last) {
    sound::logCall("cdiRegister first=%d last=%d", static_cast<int>(first), static_cast<int>(last));
    sound::Kit &k = sound::current();
    // All checks precede the loop, so a refused call changes no channel. Both ends are inclusive:
    // 5 to 5 registers one channel.
    if (!k.channels.started || !device || first < 0 || last > 31 || first > last) return -1;
    for (std::int32_t c = first; c <= last; ++c)
        k.channels.device[static_cast<std::size_t>(c)] = device;
    return 0;
}

int cdiSetupChannels(std::int32_t channel, std::int32_t count, std::uint16_t *volumeTable) {
    sound::logCall("cdiSetupChannels channel=%d count=%d", static_cast<int>(channel),
                   static_cast<int>(count));
    CDIDEVICE *d = served(channel);
    // The channel only selects the device; CDI_MCP keeps one count for the whole kit.
    return d && d->setupChannels ? d->setupChannels(count, volumeTable) : -1;
}

int cdiSetMasterVolume(std::int32_t channel, std::int32_t volume) {
    sound::logCall("cdiSetMasterVolume channel=%d volume=%d", static_cast<int>(channel),
                   static_cast<int>(volume));
    CDIDEVICE *d = served(channel);
    // The device checks the range: CDI_MCP accepts 64 and refuses 65.
    return d && d->setMasterVolume ? d->setMasterVolume(volume) : -1;
}
