// The toolkit's SCREEN module: the flip of the two work pages, the copy of the background
// page, and the loaders of full-screen 320 x 200 pictures with their colours.
#ifndef NEWTOOLS_SCREEN_H
#define NEWTOOLS_SCREEN_H

// Shows the page just drawn, makes the other work page active and returns at the start of
// the next vertical retrace. The first call shows page 0 and activates page 1.
void Send(void);
// Copies the background page (page 3) onto page Dest; 3 or a number outside 0-3 copies
// nothing.
void CopyBG(int Dest);
// Sets colours 0-254 from a screen file and draws its picture into page pageno, pixels of
// value 0 leaving the page's own; colour 255 and the active page stay as they were.
void LoadSCR(const char *FileName, int pageno);
// Sets colours 255 down to 1 from the raw palette file PalFileName, then draws the raw image
// file FileName into page pageno, every pixel; colour 0 and the active page stay as they were.
void InRawData(const char *FileName, const char *PalFileName, int pageno);

#endif
