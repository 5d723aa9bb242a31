// The Gravis Ultrasound's own output start, in place of the mixer's mcpStartVoice.
#pragma once

// The card starts playing, and the mixer keeps it fed. Returns 0.
int gusStartVoice(void);
