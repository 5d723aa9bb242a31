// The sky that scrolls above the sea and the sea that mirrors it: "sky.spr" and
// "iwater.spr". Both are painted in free colour from the same dusk scene and dithered to
// the palette's sky, cloud, water and streak entries, never to entry 0.
#pragma once

#include "palette.h"
#include "picture.h"

namespace pictures {

inline constexpr int kSkyWidth = 320, kSkyHeight = 49;
// The sky is drawn twice, 318 columns apart, so it repeats every 318 columns and its
// columns 318 and 319 repeat columns 0 and 1.
inline constexpr int kSkyRepeat = 318;
// The water's rows are rotated over all 320 columns; 68 rows reach from row 82 down to
// row 149, just above the text area.
inline constexpr int kWaterWidth = 320, kWaterHeight = 68;

// "sky.spr": a dusk sky with layered clouds lit from below the horizon.
Picture makeSky(const Palette &pal);
// "iwater.spr": the sky mirrored and darkened, broken by horizontal light streaks.
Picture makeWater(const Palette &pal);

} // namespace pictures
