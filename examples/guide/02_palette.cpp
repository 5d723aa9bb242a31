// Step 2 of the guide: the palette. All 256 entries as a grid of 16 x 16 cells, in built-in
// palette 1, then cycled.
#include "guide.h"

#include <COLORMP.H>
#include <modex/modex.h>

int main(int argc, char **argv) {
    if (!guide::start(argc, argv)) return 1;
    SET_VGA_MODEX(0, 320, 200, 4);
    for (int c = 0; c < 256; ++c) { // entry c fills cell (c % 16, c / 16), 20 x 12 pixels
        const int x = c % 16 * 20, y = c / 16 * 12;
        FILL_BLOCK(x, y, x + 19, y + 11, c);
    }
    InitPal(1); // four ramps of 64 levels: grey 0-63, red 64-127, green 128-191, blue 192-255
    if (!guide::pause("02_ramps")) return 1;
    Cycle(0, 63, 16); // the grey ramp turns 16 entries down, one step a retrace
    return guide::pause("02_cycled") ? 0 : 1;
}
