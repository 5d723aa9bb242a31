// The BIOS keyboard buffer (15 key words, as the BIOS keeps them), the console input over
// it and the text screen. Keys come from the host's input, fetched whenever the program
// asks whether one waits; the text mode is the host's screen too.
#include <dos/dos.h>
#include <host/host.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace dos {
namespace {

struct State {
    unsigned short keys[kKeyBufferSize] = {};
    int head = 0;
    int count = 0;
    int pendingScan = -1; // second character of a key read by getch
    bool textMode = false;
    bool noMemory = false;
};

State &state() {
    static State s;
    return s;
}

// The keyboard interrupt's work: keys pressed since the last look go into the buffer, and
// those that find it full are dropped.
void fetch() {
    host::current().input().poll([](std::uint16_t word) { pushKey(word); });
}

unsigned short pop() {
    State &s = state();
    unsigned short w = s.keys[s.head];
    s.head = (s.head + 1) % kKeyBufferSize;
    --s.count;
    return w;
}

} // namespace

bool pushKey(unsigned short word) {
    State &s = state();
    if (s.count == kKeyBufferSize) return false;
    s.keys[(s.head + s.count) % kKeyBufferSize] = word;
    ++s.count;
    return true;
}

void clearKeys() {
    state().head = 0;
    state().count = 0;
    state().pendingScan = -1;
}

int keysWaiting() {
    return state().count;
}

void setVideoMode(int mode) {
    if (mode != 3) return;
    if (!state().textMode) host::current().video().textMode();
    state().textMode = true;
    clrscr();
}

bool inTextMode() {
    return state().textMode;
}

void failAllocations(bool fail) {
    state().noMemory = fail;
}

void reset() {
    clearKeys();
    state().textMode = false;
    state().noMemory = false;
}

} // namespace dos

int bioskey(int cmd) {
    dos::fetch();
    dos::State &s = dos::state();
    if (cmd == 1) {
        if (s.count == 0) return 0;
        unsigned short w = s.keys[s.head];
        return w == 0 ? -1 : w;
    }
    if (cmd == 0) {
        if (s.count == 0) return 0;
        return dos::pop();
    }
    return 0;
}

int kbhit() {
    dos::fetch();
    return dos::state().pendingScan >= 0 || dos::state().count > 0;
}

int getch() {
    dos::State &s = dos::state();
    if (s.pendingScan >= 0) {
        int scan = s.pendingScan;
        s.pendingScan = -1;
        return scan;
    }
    dos::fetch();
    if (s.count == 0) return 0;
    unsigned short w = dos::pop();
    int ch = w & 0xFF;
    if (ch == 0) s.pendingScan = w >> 8;
    return ch;
}

// Only a host whose text screen is the terminal clears it: a headless run leaves the
// terminal it was started from as it was.
void clrscr() {
    std::fflush(stdout);
    if (host::current().textScreenIsTerminal() && isatty(STDOUT_FILENO)) {
        std::fputs("\x1b[2J\x1b[H", stdout);
        std::fflush(stdout);
    }
}

void *farmalloc(unsigned long size) {
    if (dos::state().noMemory) return nullptr;
    return std::malloc(size);
}
