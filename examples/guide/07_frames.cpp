// Step 7 of the guide: the frames out of a headless run. `07_frames DIR` writes a PNG of every
// 16th retrace while a grey ramp cycles, and one of the screen at the end.
#include <COLORMP.H>
#include <SCREEN.H>
#include <modex/frames.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: 07_frames DIR\n");
        return 2;
    }
    const std::string dir = argv[1]; // a folder that exists
    bool written = true;
    modex::addRetraceObserver([&](const modex::Retrace &r) { // at each retrace waited for
        const std::string file = dir + "/07_retrace_" + std::to_string(r.waited) + ".png";
        if (r.waited % 16 == 0 && !modex::writeRetracePng(file, r)) written = false;
    });
    SET_VGA_MODEX(0, 320, 200, 4);
    SET_DISPLAY_PAGE(1);
    for (int c = 0; c < 64; ++c) FILL_BLOCK(c * 5, 0, c * 5 + 4, 199, c); // entries 0-63
    InitPal(1);
    Send();           // page 0 shown: retrace 1
    Cycle(0, 63, 63); // retraces 2 to 64
    // The screen now, after the last step of the cycle.
    if (!modex::writeShownPng(dir + "/07_shown.png")) written = false;
    if (!written) std::fprintf(stderr, "07_frames: a PNG could not be written\n");
    return written ? 0 : 1;
}
