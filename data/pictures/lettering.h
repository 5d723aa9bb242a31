// The credit pictures: headings in colour 1 alone, which the show flashes white and dims,
// and the two names in warm colours of their own, with a bevel, an outline and a shadow.
// Letters are drawn from stroke outlines of a squared, chamfered face with an eight-sided
// pen, so they keep their shape at any size.
#pragma once

#include "palette.h"
#include "picture.h"

#include <string>

namespace pictures {

// A credit heading such as "GAME BY", every letter pixel colour 1. Two blank rows on top
// keep a heading drawn at row 31 below row 33, where the sky begins.
Picture makeHeading(const std::string &text);
// The studio line's words in reading order: a small article between two rules, the studio's
// name large, and the line spread below it.
struct StudioWords {
    const char *article, *name, *line;
};
inline constexpr StudioWords kStudioWords = {"A", "RUX", "PRODUCTION"};
// The studio line's words as read, joined by spaces: "A RUX PRODUCTION".
std::string studioWords();
// The studio's line, kStudioWords, in colour 1 alone.
Picture makeStudioLine();
// A credit name in gold, `topBlank` blank rows above it.
Picture makeName(const Palette &pal, const std::string &text, int topBlank);

} // namespace pictures
