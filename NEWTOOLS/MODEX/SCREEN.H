// The toolkit's SCREEN module: the flip of the two work pages, the copy of the background
// page, and the loaders of full-screen 320 x 200 pictures with their colours.
#ifndef NEWTOOLS_SCREEN_H
#define NEWTOOLS_SCREEN_H

// Shows the page just drawn, makes the other work page active and returns at the start of
// the next vertical retrace. The first call shows page 0 and activates page 1, so a program
// draws page 0 first while page 1 is shown (SET_DISPLAY_PAGE(1) after SET_VGA_MODEX).
void Send(void);
// Copies the background page (page 3) onto page Dest; 3 or a number outside 0-3 copies
// nothing. It is COPY_PAGE(3, Dest): 1.30 us a page in `make bench`.
void CopyBG(int Dest);
// Sets colours 0-254 from a screen file and draws its picture into page pageno, pixels of
// value 0 leaving the page's own; colour 255 and the active page stay as they were. The
// colours change at once: load into a page that is not shown, or while it is black. A file
// that cannot be opened changes nothing; nothing is allocated.
void LoadSCR(const char *FileName, int pageno);
// Sets colours 255 down to 1 from the raw palette file PalFileName, then draws the raw image
// file FileName into page pageno, every pixel; colour 0 and the active page stay as they were.
// Either file may be missing: what the other holds is still set or drawn.
void InRawData(const char *FileName, const char *PalFileName, int pageno);

#endif
