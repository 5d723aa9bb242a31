// The sky that scrolls above the sea and the sea that mirrors it, the show's sky and water
// pictures. Both are painted in free colour from the same dusk scene and dithered to
// the palette's sky, cloud, water and streak entries, never to entry 0.
#pragma once

#include "palette.h"
#include "picture.h"

#include <SHOWFILE.H>

namespace pictures {

// The sky fills its place, 320 columns and rows 33-81.
inline constexpr int kSkyWidth = ShowFiles[SkyFile].MaxX, kSkyHeight = PlaceRows(SkyFile);
// The sky is drawn twice, 318 columns apart, so it repeats every 318 columns and its
// columns 318 and 319 repeat columns 0 and 1.
inline constexpr int kSkyRepeat = SkyRepeat;
// The water's rows are rotated over all 320 columns; 68 rows reach from row 82 down to
// row 149, just above the text area.
inline constexpr int kWaterWidth = ShowFiles[WaterFile].MaxX, kWaterHeight = PlaceRows(WaterFile);

// The sky: a dusk sky with layered clouds lit from below the horizon.
Picture makeSky(const Palette &pal);
// The water: the sky mirrored and darkened, broken by horizontal light streaks.
Picture makeWater(const Palette &pal);

} // namespace pictures
