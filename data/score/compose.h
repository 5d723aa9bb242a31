// The intro's score, composed in code: a martial piece in D minor for snare, timpani,
// cymbal, low strings, a string pad and brass, 14 patterns of 64 rows at speed 6, tempo 125.
#pragma once

#include "amfwrite.h"

namespace score {

// Number of channels the score plays on.
inline constexpr int kChannels = 8;
// Number of patterns; the show ends when pattern 12 (the final chord) starts.
inline constexpr int kPatterns = 14;

// The whole module, ready for the writer (version 13).
amfwrite::Song composeScore();

} // namespace score
