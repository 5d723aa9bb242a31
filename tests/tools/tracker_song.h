// A tracker module of our own for the module converter's tests: samples drawn by formula,
// and patterns that use every effect the converter carries, so that the module and its
// conversion can be played side by side.
#pragma once

#include <formats/mod.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace trackersong {

// Puts `text` into a fixed-width name field, cut to its width, the rest zero bytes.
template <std::size_t N> void setName(std::array<char, N> &field, const char *text) {
    field = {};
    std::memcpy(field.data(), text, std::min(std::strlen(text), N));
}

// The tracker's period of note `i` (0-35: C of the lowest octave up to B of the highest).
std::uint16_t period(int i);

// The cell playing sample `sample` at note `note` (-1 for none) with an effect.
formats::ModCell cell(int sample, int note, int effect = 0, int param = 0);

// A module of empty patterns and the given number of order entries, pattern 0 throughout,
// with a short looped sample 1.
formats::Mod plain(int patterns = 1, int length = 1);

// The song of every effect the converter carries without a word (all but 7xy, which the
// show's player hears as a tremor), each within the first 30 s, through an order table that
// plays a pattern twice, breaks into a pattern at a row and jumps.
formats::Mod everyEffect();

// The song of every carried effect as a song for the show: thirteen order entries, the
// show ending as the music reaches the thirteenth.
formats::Mod forTheShow();

} // namespace trackersong
