// The demo's pictures: a dusk landscape as a screen file, the Mandelbrot set as a raw image
// with its raw palette, and a four-frame ball sprite in the landscape's sun colours.
#pragma once

#include <formats/screen.h>
#include <formats/sprite.h>

namespace toolkit_data {

// Colours 1-254 of the landscape: sky, sun, hills and sea; its pixels use no 0 and no 255.
formats::Screen makeLandscape();
// The set in colour 0 (which the raw palette leaves alone), the rest in colours 1-255.
formats::RawImage makeMandelbrot();
formats::RawPalette makeFirePalette();
// A 24 x 24 ball whose highlight turns once over its four frames; 0 around it.
formats::Sprite makeBall();

// The landscape's colour ranges, which the ball shares.
inline constexpr int kSunFirst = 101, kSunLast = 140;

} // namespace toolkit_data
