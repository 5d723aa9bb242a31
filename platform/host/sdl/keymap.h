// Turns SDL key presses into the PC keyboard's BIOS key words (scan code in the high byte,
// character code in the low byte), as a US keyboard gives them.
#pragma once

#include <SDL.h>

#include <optional>

namespace host::sdl {

// The key word for a key press, or nothing for keys the BIOS does not buffer (modifiers).
std::optional<unsigned short> keyWord(SDL_Scancode sc, Uint16 mod);

} // namespace host::sdl
