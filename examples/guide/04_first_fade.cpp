// Step 4 of the guide: the page shown at the start. A picture drawn on page 0 fades in from
// black without showing itself first, because page 1 is shown while it is drawn.
#include "guide.h"

#include <COLORMP.H>
#include <SCREEN.H>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <string>

int main(int argc, char **argv) {
    if (!guide::start(argc, argv)) return 1;
    // The first retraces as PNGs, to see that none shows the picture (step 7 explains this).
    modex::addRetraceObserver([](const modex::Retrace &r) {
        if (!guide::pngDir.empty() && r.waited < 4)
            modex::writeRetracePng(
                guide::pngDir + "/04_retrace_" + std::to_string(r.waited) + ".png", r);
    });
    SET_VGA_MODEX(0, 320, 200, 4); // page 0 is active and shown
    SET_DISPLAY_PAGE(1);           // show the blank page 1 instead, before anything is drawn
    LoadSCR((std::string(RUXINTRO_DATA) + "/demo.scr").c_str(), 0); // colours and picture
    Fade(2); // in from black: page 0 goes up after the first of the 64 steps
    return guide::pause("04_faded_in") ? 0 : 1;
}
