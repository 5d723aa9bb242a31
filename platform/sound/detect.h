// Sound card detection: each routine looks for its kind of card and, when it finds one,
// fills the whole card record and returns 0; otherwise it returns -1 and leaves the record.
#pragma once

#include <cstdint>

// Card types of SOUNDCARD::ID.
enum {
    ID_SB = 1,
    ID_SBPRO = 2,
    ID_PAS = 3,
    ID_PASPLUS = 4,
    ID_PAS16 = 5,
    ID_SB16 = 6,
    ID_DAC = 7,
    ID_ARIA = 8,
    ID_GUS = 10
};

// A sound card as its detection found it.
struct SOUNDCARD {
    std::int8_t ID;             // card type, an ID_ value above
    std::uint16_t version;      // version as found (0x0100 for the Gravis Ultrasound)
    char name[32];              // zero-terminated
    std::uint16_t ioPort;       // I/O base port
    std::int8_t dmaIRQ;         // interrupt request line
    std::int8_t dmaChannel;     // DMA channel that carries the card's sound
    std::uint16_t minRate;      // lowest mixing rate, Hz
    std::uint16_t maxRate;      // highest mixing rate, Hz
    std::int8_t stereo;         // 1 stereo, 0 mono
    std::int8_t mixer;          // set by the detection
    std::int8_t sampleSize;     // bytes per output sample: 1 or 2
    std::uint8_t extraField[8]; // card-specific values
};

// A Gravis Ultrasound, from the environment variable ULTRASND ("port,dma,dma2,irq,irq2",
// the port in hexadecimal).
int detectGUS(SOUNDCARD *card);
// A Pro Audio Spectrum, Pro Audio Spectrum+ or Pro Audio Spectrum 16: found only when a tool
// simulates one (control.h), as are the Aria and the Sound Blasters below.
int detectPAS(SOUNDCARD *card);
// An Aria sound card, when simulated.
int detectAria(SOUNDCARD *card);
// A Sound Blaster 16 ASP: the machine's own sound output, when it opens.
int detectSB16(SOUNDCARD *card);
// A Sound Blaster Pro, when simulated.
int detectSBPro(SOUNDCARD *card);
// A Sound Blaster (mono), when simulated.
int detectSB(SOUNDCARD *card);
