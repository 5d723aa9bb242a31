// The demo's font: the Mode X layer's 8x8 letters stretched into 8 x 15 cells and shaded
// through palette entries 9-14 (a gold ramp from the top and a dark shadow).
#pragma once

#include <formats/font.h>

namespace toolkit_data {

// Codes 33-126 have pixels; every other code, the space included, is blank.
formats::Font makeFont();

} // namespace toolkit_data
