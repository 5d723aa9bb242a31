// The intro's eight pictures, loaded once at start-up and kept to the end.
#ifndef INTROSPR_H
#define INTROSPR_H

#include <ACTOR.H>

extern SpriteType Prod;    // credit heading of pattern 1
extern SpriteType GameBy;  // credit heading of pattern 2
extern SpriteType Harto;   // credit name under the headings of patterns 2, 3 and 4
extern SpriteType Water;   // source rows of the water reflection; never drawn as a sprite
extern SpriteType Sky;     // the scrolling sky
extern SpriteType Duvan;   // second credit name, under the heading of pattern 3
extern SpriteType ArtBy;   // credit heading of pattern 3
extern SpriteType MusicBy; // credit heading of pattern 4

// Loads the eight sprite files in their fixed order (the first failure ends the program
// with the loader's message) and blanks the first 294 pixels of Duvan's frame.
void LoadSprites(void);

#endif
