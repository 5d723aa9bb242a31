// The toolkit's MUNDANE module: outlined, filled and shadowed boxes on the active page, and
// the return to text mode.
#ifndef NEWTOOLS_MUNDANE_H
#define NEWTOOLS_MUNDANE_H

// Back to 80x25 colour text mode (which clears the text screen); nothing else. In a window
// the window closes.
void UnInit(void);
// The outline of the box from (x1, y1) to (x2, y2) in bordcolor, on the active page; the
// corners are included and pixels off the page dropped, as for all three boxes.
void Rect(int x1, int y1, int x2, int y2, unsigned char bordcolor);
// The outline in bordcolor1, the inside filled with bgcolor1.
void SolidRect(int x1, int y1, int x2, int y2, unsigned char bordcolor1, unsigned char bgcolor1);
// A shadow 5 pixels right and below in shadcolor, then the box as SolidRect draws it.
void ShadowRect(int x1, int y1, int x2, int y2, unsigned char bordcolor1, unsigned char bgcolor1,
                unsigned char shadcolor);

#endif
