// Step 1 of the guide: a window or a headless run, the 320 x 200 mode, two colours and a box.
#include "guide.h"

#include <COLORMP.H>
#include <MUNDANE.H>
#include <modex/modex.h>

int main(int argc, char **argv) {
    if (!guide::start(argc, argv)) return 1;
    SET_VGA_MODEX(0, 320, 200, 4);      // four pages of 0, the DAC black, page 0 drawn and shown
    SetColor(1, 63, 48, 0);             // entry 1: orange, in six-bit levels (0-63)
    SetColor(2, 0, 0, 40);              // entry 2: dark blue
    SolidRect(100, 60, 219, 139, 1, 2); // outline in 1, inside in 2, on the active page
    return guide::pause("01_window") ? 0 : 1;
}
