// The SDL2 host: the window (screen and keyboard), the machine's sound output, and a clock
// that the sound output paces.
#pragma once

#include <host/host.h>

#include <memory>
#include <string>

namespace host::sdl {

// Opens the window; on failure returns null with `reason` set (no display, or SDL's own
// error). The sound output opens only when the program asks for it. The caller owns the host
// until it hands it to host::install. The window is 960 x 720 and resizable, keeps the
// picture's 4:3 shape, takes Alt+Enter for full screen and closing for Esc.
std::unique_ptr<Host> open(std::string &reason);
// Whether an SDL host of this program was asked for a sound output and the machine had none.
bool foundNoSound();

} // namespace host::sdl
