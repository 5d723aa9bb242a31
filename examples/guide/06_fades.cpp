// Step 6 of the guide: the fades. In from white (3), out to black (0), back with FadeTo, out
// to white (1).
#include "guide.h"

#include <COLORMP.H>
#include <SCREEN.H>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <string>

int main(int argc, char **argv) {
    if (!guide::start(argc, argv)) return 1;
    // The retrace just after the flip of Fade(3), the first to show the picture.
    modex::addRetraceObserver([](const modex::Retrace &r) {
        if (!guide::pngDir.empty() && r.waited == 2)
            modex::writeRetracePng(guide::pngDir + "/06_fade3_first.png", r);
    });
    SET_VGA_MODEX(0, 320, 200, 4);
    SET_DISPLAY_PAGE(1);
    LoadSCR((std::string(RUXINTRO_DATA) + "/demo.scr").c_str(), 0);
    short colours[768]; // the picture's palette, for FadeTo
    for (int c = 0; c < 256; ++c)
        GET_DAC_REGISTER(c, &colours[c * 3], &colours[c * 3 + 1], &colours[c * 3 + 2]);
    Fade(3); // in from white to the palette set; shows the drawn page after the first step
    if (!guide::pause("06_fade3_in")) return 1;
    Fade(0); // out to black
    if (!guide::pause("06_fade0_black")) return 1;
    FadeTo(colours); // from the palette as it is to `colours`, the same page shown
    if (!guide::pause("06_fadeto_back")) return 1;
    Fade(1); // out to white
    return guide::pause("06_fade1_white") ? 0 : 1;
}
