// Boxes built from lines and block fills, and the BIOS video mode set that leaves graphics.
#include "MUNDANE.H"

#include <dos/dos.h>
#include <modex/modex.h>

void UnInit(void) {
    dos::setVideoMode(3);
}

static void Outline(int x1, int y1, int x2, int y2, unsigned char c) {
    DRAW_LINE(x1, y1, x2, y1, c);
    DRAW_LINE(x2, y1, x2, y2, c);
    DRAW_LINE(x2, y2, x1, y2, c);
    DRAW_LINE(x1, y2, x1, y1, c);
}

void Rect(int x1, int y1, int x2, int y2, unsigned char bordcolor) {
    Outline(x1, y1, x2, y2, bordcolor);
}

void SolidRect(int x1, int y1, int x2, int y2, unsigned char bordcolor1, unsigned char bgcolor1) {
    Outline(x1, y1, x2, y2, bordcolor1);
    FILL_BLOCK(x1 + 1, y1 + 1, x2 - 1, y2 - 1, bgcolor1);
}

void ShadowRect(int x1, int y1, int x2, int y2, unsigned char bordcolor1, unsigned char bgcolor1,
                unsigned char shadcolor) {
    FILL_BLOCK(x2, y1 + 5, x2 + 5, y2 + 5, shadcolor);
    FILL_BLOCK(x1, y2, x2, y2 + 5, shadcolor);
    SolidRect(x1, y1, x2, y2, bordcolor1, bgcolor1);
}
