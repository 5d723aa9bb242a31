// The intro program: its driver, and the routines its frames are made of.
#ifndef RUXINTRO_H
#define RUXINTRO_H

// The whole show: start-up, the frame loop until a key, the 64-frame fade. Returns 0.
int RuxMain(void);

#endif
