// The scenes of the tour, one function each, in the order they are shown. Each draws into
// the active page, shows it, and returns what Tour::done says: false ends the tour.
#pragma once

#include "tour.h"

#include <ACTOR.H>

namespace demo {

// What the scenes share: the font, the six colours it set, and the ball sprite.
struct Assets {
    unsigned char *font = nullptr;
    short fontColours[6][3] = {};
    SpriteType ball{};
};

// Loads demo.fnt and demo.spr from the current folder (the toolkit ends the program with
// its message when one is missing or bad).
Assets loadAssets();
// Gives back what loadAssets took: the font buffer and the sprite's frames belong to the
// program (the toolkit itself never frees them).
void releaseAssets(Assets &a);

bool builtInPalettes(Tour &tour, Assets &a);
bool colourCycle(Tour &tour, Assets &a);
bool fadeOutAndIn(Tour &tour, Assets &a);
bool justifiedText(Tour &tour, Assets &a);
bool boxes(Tour &tour, Assets &a);
bool screenImage(Tour &tour, Assets &a);
bool rawImage(Tour &tour, Assets &a);
bool movingSprite(Tour &tour, Assets &a);

} // namespace demo
