// The 8x8 font that TPRINT_STR draws with, designed for this project in the manner of a
// PC text-mode font. Row 0 is the top row; bit 7 of each row byte is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace modex {
// Glyphs for all 256 codes; codes without a design are blank.
extern const std::array<std::array<std::uint8_t, 8>, 256> kFont8x8;
} // namespace modex
