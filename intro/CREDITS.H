// Where the credits stand: one table read by the credits routine and by the checks of the
// pictures, so the places on screen are written down once.
#ifndef CREDITS_H
#define CREDITS_H

#include "INTROSPR.H"
#include "SHOWFILE.H"

// A credit is drawn in every frame of rows 0 to CreditRows - 1 of its pattern, and never
// erased.
const short CreditRows = 43;

// One credit picture: its record, its file (its name in ShowFiles), the pattern in whose first
// CreditRows rows it is drawn, and its top row; X centres it: (320 - SizeX) / 2.
struct CreditType {
    SpriteType *Sprite;
    const char *File;
    short Pattern;
    short Y;
};
// The eight credit draws in the order they are made, pattern by pattern, heading first.
extern const CreditType Credits[8];

#endif
