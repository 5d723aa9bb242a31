// Page flipping between the work pages 0 and 1, and the background page copy.
#include "SCREEN.H"

#include <modex/modex.h>

// Which work page is active: 0 means page 0 is drawn while page 1 is shown.
static short temp = 0;

void Send(void) {
    // The display page always changes first: SET_DISPLAY_PAGE returns at the retrace that
    // latches it, so the page that then becomes active is no longer on screen.
    if (temp == 0) {
        SET_DISPLAY_PAGE(0);
        SET_ACTIVE_PAGE(1);
        temp = 1;
    } else {
        SET_DISPLAY_PAGE(1);
        SET_ACTIVE_PAGE(0);
        temp = 0;
    }
}

void CopyBG(int Dest) {
    COPY_PAGE(3, Dest);
}
