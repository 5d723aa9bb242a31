// The score's instruments, synthesized as 8-bit unsigned mono samples (0x80 silence).
// Sustained sounds loop over a whole number of cycles of every partial, so the loop is
// seamless; each pitched sample plays middle C (note 60) at its `rate`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace score {

// One synthesized instrument: its bytes, playing rate for note 60 and loop (loopEnd 0: none).
struct Sound {
    std::string name;
    std::vector<uint8_t> bytes;
    uint16_t rate = 22050;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

// Military snare drum: a short tonal body under a rattle of filtered noise.
Sound snareDrum();
// Timpani: inharmonic partials of a tuned kettle drum after a felt mallet's thump.
Sound timpani();
// Crash cymbal: bright noise and metallic partials with a long decay.
Sound crashCymbal();
// Low strings for the bass: a warm, slightly detuned ensemble tone, looped.
Sound bassStrings();
// String pad: three detuned bowed voices with a slow attack, looped.
Sound stringPad();
// Brass section: a bright tone that swells in with a short blare, looped.
Sound brass();

} // namespace score
