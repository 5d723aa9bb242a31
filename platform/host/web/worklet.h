// The page's sound worklet, for a layer whose sound is made there rather than written to the
// output (the sound layer, in the browser build): plain calls that pass straight through to
// the object that layer's own script set up on the page. The web host carries them and
// knows nothing of what they mean.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::web::worklet {

// Hands the page's object `command` with a copy of `size` bytes (none when 0) and two
// numbers.
void send(const char *command, const std::uint8_t *bytes, std::size_t size, double a = 0,
          double b = 0);
// The page's object's answer to `question`, a number.
double ask(const char *question);

} // namespace host::web::worklet
