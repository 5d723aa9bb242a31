// The Mode X graphics layer: four 320x200 pages of palette indices, a 256-entry DAC of
// six-bit levels and a vertical retrace at the VGA's 70.086 Hz. The operations clip nothing
// for their callers, but pixels that fall off a page are dropped, never written elsewhere.
#pragma once

#include <cstdint>

// Sets the 320x200 four-page mode: all pages cleared to 0, the DAC all black, page 0 active
// and shown. Returns 0, or -1 (changing nothing) for a mode this layer does not offer.
int SET_VGA_MODEX(int mode, int maxx, int maxy, int pages);
// Makes `page` (0-3) the page that receives all drawing; other numbers are ignored.
void SET_ACTIVE_PAGE(int page);
// The page that receives all drawing.
int GET_ACTIVE_PAGE();
// Makes `page` (0-3) the shown page and returns at the start of the next vertical retrace;
// other numbers are ignored (no wait).
void SET_DISPLAY_PAGE(int page);
// Copies all 64,000 pixels of page `src` onto page `dst`; numbers outside 0-3 copy nothing.
// `make bench` (README's "Speed and memory"): 1.30 us, 0.93 x memcpy of 64,000 bytes.
void COPY_PAGE(int src, int dst);
// Draws width x height bytes, row by row, at (x, y) on the active page, 0 included; the
// caller keeps `image`. `make bench`: 1.31 us for a whole page.
void DRAW_BITMAP(const unsigned char *image, int x, int y, int width, int height);
// As DRAW_BITMAP, but bytes of value 0 leave the page's pixel unchanged. `make bench`: 2.51 us
// for a whole page without colour 0, 2.52 us with every fifth pixel 0.
void TDRAW_BITMAP(const unsigned char *image, int x, int y, int width, int height);
// Fills the rectangle between two corners (either order), edges included, with `color`.
// `make bench`: 715 ns for a whole page, as fast as memset.
void FILL_BLOCK(int x1, int y1, int x2, int y2, int color);
// Draws a line from (x1, y1) to (x2, y2), both end points included, in `color`.
void DRAW_LINE(int x1, int y1, int x2, int y2, int color);
// Draws at most `maxChars` characters of `text` in the 8x8 font from (x, y), 8 pixels
// apart; only the set pixels of each character are drawn.
void TPRINT_STR(const char *text, int maxChars, int x, int y, int color);
// Writes DAC entry `reg` (its low byte) at once; each level keeps its low six bits. Every
// pixel of that entry shows the new colour from the next retrace on; the pages are untouched.
void SET_DAC_REGISTER(int reg, int red, int green, int blue);
// Reads DAC entry `reg` (its low byte) into the caller's three integers.
void GET_DAC_REGISTER(int reg, short *red, short *green, short *blue);
// Returns at the start of the next vertical retrace; retraces fall every 1/70.086 s of the
// host's clock, and the headless host's virtual clock jumps to the next one at once.
void SYNC_DISPLAY();
