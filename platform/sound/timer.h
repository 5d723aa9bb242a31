// The Timer Service: routines called at their own periods from the machine's timer
// interrupt. Periods are counted in ticks of the PC's timer chip, 1,193,182 a second.
#pragma once

#include <cstdint>

// Takes over the timer interrupt. Returns 0.
int tsInit(void);
// Gives the timer interrupt back; no routine runs after it. A routine for atexit. Once given
// back (or before tsInit) it does nothing and logs nothing, so a program may give it back
// itself before its exit routines run.
void tsClose(void);
// Calls `routine` every `period` timer counts from now on, until tsClose. A routine still
// running when its turn comes again is not called a second time. Returns 0, or -1 before
// tsInit or for a period below 1.
int tsAddRoutine(void (*routine)(void), std::int32_t period);
