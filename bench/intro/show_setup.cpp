// The start-up steps of the intro's driver, in its order, up to the frame loop; the quotation
// is left out, as the first frame's scroll covers it anyway.
#include "show_setup.h"

#include <COLORMP.H>
#include <INTROSPR.H>
#include <SHOWFILE.H>
#include <SOUND.H>

#include <modex/modex.h>
#include <sound/control.h>

#include <unistd.h>

namespace benchshow {

bool start() {
    static const bool started = [] {
        if (chdir(RUX_DATA_DIR) != 0) return false;
        sound::simulateCard(6); // a Sound Blaster 16, as ruxrender's default
        SET_VGA_MODEX(0, 320, 200, 4);
        LoadPal(ShowFiles[PaletteFile].Name);
        SET_ACTIVE_PAGE(0);
        SET_DISPLAY_PAGE(1);
        LoadSprites();
        SetColor(HeadingColour, 0, 0, 0);
        SetColor(TextColour, 63, 63, 63);
        GoSound();
        return true;
    }();
    return started;
}

} // namespace benchshow
