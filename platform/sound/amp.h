// The module player's position, as the intro and the tools ask for it.
#pragma once

// The number of the pattern being played, from 0; -1 while the player is not started.
short ampGetPattern(void);
// The row most recently started in the current pattern, 0-63; -1 while not started.
short ampGetRow(void);
