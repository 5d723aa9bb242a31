// The DOS and BIOS services that the toolkit and the intro call: the BIOS keyboard buffer
// and service, the console's kbhit/getch over the same buffer, and the text-mode screen.
#pragma once

// BIOS keyboard service. cmd 1: 0 when no key waits, otherwise the next key word without
// removing it (-1 for a key word of 0, Ctrl+Break). cmd 0: removes the next key and returns
// its word, scan code in the high byte and character code in the low byte (0 when none).
int bioskey(int cmd);
// Console: non-zero when a character waits.
int kbhit();
// Console: the next character without echo; a key without a character code reads as 0
// and then its scan code. Returns 0 when nothing waits.
int getch();
// Clears the text screen: ESC [2J ESC [H when standard output is a terminal and the host
// says its text screen is that terminal (the window program, not a headless run).
void clrscr();
// The far heap: a block of `size` bytes that is never moved, or null when none can be had.
void *farmalloc(unsigned long size);

namespace dos {

// Key words the BIOS buffer holds at most.
inline constexpr int kKeyBufferSize = 15;

// Puts a key word into the BIOS buffer as the keyboard interrupt does; false (key dropped)
// when the buffer already holds 15 keys.
bool pushKey(unsigned short word);
// Removes every waiting key and any half-read console character.
void clearKeys();
// Key words waiting in the BIOS buffer, 0 to kKeyBufferSize.
int keysWaiting();
// Sets a BIOS video mode; mode 3 (80x25 colour text) ends graphics output and clears the
// text screen.
void setVideoMode(int mode);
// True once text mode 3 has been set.
bool inTextMode();
// From now on the far heap has no block to give (`fail`), or gives them again.
void failAllocations(bool fail);
// Puts the layer back as at program start.
void reset();

} // namespace dos
