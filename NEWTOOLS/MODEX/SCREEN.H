// The toolkit's SCREEN module: the flip of the two work pages and the copy of the
// background page. (Full-screen picture loaders belong here too.)
#ifndef NEWTOOLS_SCREEN_H
#define NEWTOOLS_SCREEN_H

// Shows the page just drawn, makes the other work page active and returns at the start of
// the next vertical retrace. The first call shows page 0 and activates page 1.
void Send(void);
// Copies the background page (page 3) onto page Dest; 3 or a number outside 0-3 copies
// nothing.
void CopyBG(int Dest);

#endif
