// The colour plan of the show's palette: which entries the pictures use for what.
// Entries 0, 1 and 3 hold black in the file: the program sets 1 (credit headings) and
// 3 (all text) itself, and the closing fade writes every entry 0-254 from the file.
#pragma once

#include <formats/palette.h>

#include <array>
#include <cstdint>
#include <string>

namespace pictures {

using Rgb = formats::Rgb; // six-bit levels 0-63

// A colour being worked on, in six-bit levels but unrounded and unclamped.
struct Colour {
    double r, g, b;
};

inline constexpr int kHeadingColor = 1; // credit headings: set and dimmed by the program
inline constexpr int kTextColor = 3;    // quotation and story text: set by the program
inline constexpr int kStarFirst = 4, kStarCount = 12;       // early stars, faint to bright
inline constexpr int kSkyFirst = 16, kSkyCount = 48;        // dusk gradient, zenith to horizon
inline constexpr int kWaterFirst = 64, kWaterCount = 48;    // darker reflection, horizon down
inline constexpr int kShadeFirst = 112, kShadeCount = 20;   // cloud bodies, dark to plum
inline constexpr int kLitFirst = 132, kLitCount = 28;       // cloud edges lit from below
inline constexpr int kStreakFirst = 160, kStreakCount = 16; // light streaks on the water
inline constexpr int kWarmFirst = 176, kWarmCount = 32;     // credit names, dark to bright
inline constexpr int kSpareFirst = 208, kSpareCount = 47;   // grey ramp, unused by pictures
inline constexpr int kTopEntry = 255;                       // never touched by the fade

using Palette = std::array<Rgb, 256>;

// The dusk sky from the zenith (t = 0, the sky's top row) to the horizon (t = 1);
// t below 0 continues towards the night sky above the picture.
Colour skyAt(double t);
// A cloud lit from below the horizon, by how much light reaches it: 0 the dark body of a
// low bank, through violet, plum, rose and orange, to 1 the pale gold of a sunlit edge.
Colour cloudAt(double light);
// Colour `c` as the sea reflects it at depth d below the horizon (0 at the horizon, 1 at
// the water's bottom row): darker and cooler the nearer the water comes.
Colour seaReflection(Colour c, double d);
// The sea's own colour at depth d: the clear sky reflected upside down.
Colour waterAt(double d);

// The whole colour table.
Palette makePalette();
// Writes the 256 records and the terminating record 255, 255, 255 (771 bytes).
bool writePalette(const Palette &pal, const std::string &path);

} // namespace pictures
