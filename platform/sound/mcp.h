// The MultiChannelPlayer: the software mixer that fills the card's output buffer, over the
// card's device interface.
#pragma once

#include <sound/detect.h>

#include <cstdint>

// The operations of a card, as its device interface gives them to the mixer.
struct SOUNDDEVICE {
    const char *name;             // the interface's name
    int (*init)(SOUNDCARD *card); // starts the card: 0, or -1 when it does not answer
    void (*close)(void);          // stops the card; mcpClose calls it
};

// A device interface: fills in the operations of its kind of card. Returns 0. Each drives the
// host's sound output and starts only the card types whose row in the card table names it.
typedef int (*SDI_INIT)(SOUNDDEVICE *device);
// The Sound Blaster's: its init starts a card of type ID_SB only.
int SDI_SB(SOUNDDEVICE *device);
// The Sound Blaster Pro's: its init starts a card of type ID_SBPRO only.
int SDI_SBPro(SOUNDDEVICE *device);
// The Pro Audio Spectrum's: its init starts a card of type ID_PAS, ID_PASPLUS or ID_PAS16.
int SDI_PAS(SOUNDDEVICE *device);
// The Sound Blaster 16's: its init starts a card of type ID_SB16 only.
int SDI_SB16(SOUNDDEVICE *device);
// The Aria's: its init starts a card of type ID_ARIA only.
int SDI_ARIA(SOUNDDEVICE *device);

// The mixer's start-up record.
struct MCPSTRUCT {
    std::uint16_t samplingRate; // the rate asked for, Hz
    std::uint16_t options;      // bit 1: the block below is given
    std::uint16_t bufferSeg;    // paragraph of the mixer's memory block (low 16 bits)
    std::uint32_t bufferLinear; // its physical address (low 32 bits)
    std::uint16_t bufferSize;   // bytes of the output buffer
    std::uint16_t reqSize;      // bytes the card asks for at a time
};

// Binds the mixer to the card's device interface, which starts the card. 0, or -1 when the
// card does not start (mcpInit then fails).
int mcpInitSoundDevice(SDI_INIT sdi, SOUNDCARD *card);
// Starts the mixer at the asked rate kept within the card's range, in the card's sample size
// and channels, at master volume 64. 0, or -1 when no device interface was started.
int mcpInit(MCPSTRUCT *init);
// Stops the output and releases the card. A routine for atexit. Once the mixer is stopped
// (or before mcpInit succeeded) it does nothing and logs nothing, so a program may stop the
// mixer itself before its exit routines run.
void mcpClose(void);
// The card starts playing the output buffer, and the mixer keeps it filled. Returns 0.
int mcpStartVoice(void);
// Scales every channel by volume / 64 for the sound mixed from now on; above 64 (taken
// unsigned) is ignored. Returns 0, or -1 when ignored.
int mcpSetMasterVolume(std::int32_t volume);
