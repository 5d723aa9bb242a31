// Keyboard input through the BIOS keyboard service and the console, and the toolkit's
// single fatal-error path.
#include "INPUT.H"
#include "MUNDANE.H"

#include <dos/dos.h>

#include <cstdio>
#include <cstdlib>

int GetKey(void) {
    if (bioskey(1) == 0) return 0;
    int key = bioskey(0);
    int lo = key & 0xFF;
    int hi = (key >> 8) & 0xFF;
    return lo != 0 ? lo : hi + 256;
}

void Flush(void) {
    while (kbhit()) getch();
}

int Read(void) {
    int b = GetKey();
    int MoveMent;
    if (b == 0) return 0;
    switch (b) {
    case KEY_LEFT:
        MoveMent = 1;
        break;
    case KEY_UP:
        MoveMent = 2;
        break;
    case KEY_RIGHT:
        MoveMent = 3;
        break;
    case KEY_DOWN:
        MoveMent = 4;
        break;
    case 32:
        MoveMent = 5;
        break;
    case 13:
        MoveMent = 6;
        break;
    default:
        MoveMent = b;
        break;
    }
    return MoveMent;
}

void Error(const char *Message) {
    UnInit();
    std::fputs(Message, stdout);
    std::fflush(stdout);
#ifdef RUX_FUZZ_BUILD
    throw ToolkitExit{255};
#else
    // Status -1, which the shell sees as 255; routines registered with atexit still run.
    std::exit(255);
#endif
}
