// The background of every frame: the sky scrolling left and the rippling water below it.
#ifndef SCROLL_H
#define SCROLL_H

// Draws the sky (two copies 318 columns apart) one column further left than last frame,
// then the water.
void DoScroll(void);
// Draws each water row rotated left by its own phase, faster towards the bottom.
void DoLines(void);

#endif
