// For our tools and tests: what the sound kit finds instead of the machine's own cards, the
// failures it can be made to meet, and a log of every call made to it.
#pragma once

#include <cstdio>
#include <optional>

namespace sound {

// The detection finds exactly a card of `type` (none for nothing), its sound going to the
// host's output, whatever the machine has and ULTRASND says: a card of the table in cards.h
// by the detection its row names; a type with no detection there, or none of its types, as
// a record of that type found by the first detection.
void simulateCard(std::optional<int> type);
// The card does not start: mcpInit fails.
void failMixerStart(bool fail);
// The player does not start: ampInit fails.
void failPlayerStart(bool fail);
// One line per call of the kit from now on, "name key=value ...", in the order received;
// null stops it. The file stays the caller's.
void setCallLog(std::FILE *log);
// The kit as at program start: nothing started, real detection, no failures, no log. For
// tests; the host's timers of a started kit must be gone already (tsClose).
void reset();

} // namespace sound
