// The intro's sound start-up: finds the card, starts the sound kit and the music, and the
// intro's own fatal exit for the failures it cannot live with.
#ifndef SOUND_H
#define SOUND_H

#include <sound/amp.h>
#include <sound/detect.h>
#include <sound/mcp.h>

#include <cstdint>

extern SOUNDCARD scard;        // the card found
extern SDI_INIT sdi;           // the chosen card's device interface
extern MCPSTRUCT mcpstrc;      // the mixer's start-up record
extern void *temp;             // the mixer's memory block; never freed
extern std::int32_t tempSeg;   // paragraph of the block's aligned start
extern unsigned short bufsize; // output buffer, bytes
extern unsigned short rate;    // the mixing rate asked for: 13000 Hz
extern MODULE *module;         // the music, or null when it did not load
extern unsigned short cCount;  // the module's channel count

// Starts the music: card, Timer Service, mixer, channels, player, the module in a loop.
// Returns only when the sound runs (or runs without music); otherwise errorexit.
void GoSound(void);
// Back to text mode, a cleared screen, the message and "Aborting Intro..." on the next line,
// exit status 255 through the toolkit's FatalExit, so the program's error handler sees it
// too. The sound kit's shut-down routines registered so far run at exit.
[[noreturn]] void errorexit(const char *M);
// The paragraph of the aligned start of a block at Address: the next multiple of 16 strictly
// above its first byte (a block that starts on one is entered 16 bytes in), low 32 bits.
std::int32_t AlignedParagraph(unsigned long long Address);

#endif
