// Step 3 of the guide: a sprite moving over a background, drawn on the two work pages in turn
// and shown with Send.
#include "guide.h"

#include <ACTOR.H>
#include <COLORMP.H>
#include <SCREEN.H>
#include <modex/modex.h>

#include <string>

int main(int argc, char **argv) {
    if (!guide::start(argc, argv)) return 1;
    SET_VGA_MODEX(0, 320, 200, 4);
    InitPal(1);

    SpriteType ball{}; // four frames of 24 x 24 pixels, colour 0 transparent
    LoadSPR((std::string(RUXINTRO_DATA) + "/demo.spr").c_str(), 4, 0, &ball);

    SET_ACTIVE_PAGE(3);               // page 3 is the background that CopyBG copies
    FILL_BLOCK(0, 0, 319, 199, 36);   // grey
    FILL_BLOCK(0, 120, 319, 199, 70); // a dark red floor
    SET_ACTIVE_PAGE(0);               // page 0 drawn ...
    SET_DISPLAY_PAGE(1);              // ... while page 1 is shown, as Send expects

    ball.Y = 96;
    for (int frame = 0; frame < 60; ++frame) {
        CopyBG(GET_ACTIVE_PAGE()); // the background over the last frame but one
        ball.X = static_cast<short>(frame * 4);
        ball.CurFrame = static_cast<signed char>(frame / 4 % 4);
        Draw(&ball); // clipped, colour 0 transparent, on the active page
        Send();      // shows it at the next retrace; the other page becomes active
        if (frame % 20 == 0 && !guide::snapshot("03_frame_" + std::to_string(frame))) return 1;
    }

    delete[] ball.Data; // LoadSPR's two buffers are the program's to give back
    delete[] ball.ClipData;
    return guide::pause("03_end") ? 0 : 1;
}
