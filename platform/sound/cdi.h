// The channel interface: which channel device serves which channels, and their set-up.
#pragma once

#include <cstdint>

// A channel device: the operations the channel interface forwards to.
struct CDIDEVICE {
    const char *name;                                                     // the device's name
    int (*setupChannels)(std::int32_t count, std::uint16_t *volumeTable); // 0 or -1
    int (*setMasterVolume)(std::int32_t volume);                          // 0 or -1
};

// The mixer's channel device.
extern CDIDEVICE CDI_MCP;

// Starts the channel interface with no channel devices. Returns 0.
int cdiInit(void);
// Channels first to last (0-31) are served by `device`. 0, or -1 before cdiInit or for a
// range outside 0-31.
int cdiRegister(CDIDEVICE *device, std::int32_t first, std::int32_t last);
// The device serving `channel` mixes `count` channels (1-32) with `volumeTable` (null: its
// own default). 0, or -1 when refused.
int cdiSetupChannels(std::int32_t channel, std::int32_t count, std::uint16_t *volumeTable);
// The device serving `channel` plays at `volume` (0-64). 0, or -1 when refused.
int cdiSetMasterVolume(std::int32_t channel, std::int32_t volume);
