// The AdvancedModulePlayer: plays a loaded module through the channel interface, advanced
// by its routine ampInterrupt from the Timer Service. The module file's loader is ampLoadAMF.
#pragma once

#include <amf.h>

#include <cstdint>

// Starts the player. 0, or -1 when the channel interface was not started.
int ampInit(std::int32_t options);
// Stops the player; ampInterrupt does nothing from then on. A routine for atexit. Once the
// player is stopped (or before ampInit succeeded) it does nothing and logs nothing, so a
// program may stop the player itself before its exit routines run.
void ampClose(void);
// The player's routine: advances the song by one timer period and has the mixer fill the
// output with that much sound.
void ampInterrupt(void);
// Starts `module` at pattern 0, row 0; options bit 0 plays on at pattern 0 after the last
// pattern, without end. 0, or -1 before ampInit or when the module cannot be played.
int ampPlayModule(MODULE *module, std::int32_t options);
// The pattern being played, from 0 in play order; 0 while started with no module; -1 while
// the player is not started.
short ampGetPattern(void);
// The row most recently started in the current pattern, 0-63; 0 while started with no
// module; -1 while the player is not started.
short ampGetRow(void);
