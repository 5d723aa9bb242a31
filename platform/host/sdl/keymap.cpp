// SDL's key presses through the keyboard's table: SDL numbers its scancodes by the keys' USB
// HID usages, so a scancode is the table's key as it stands; only the modifiers are renamed.
#include <host/keymap.h>
#include <host/sdl/keymap.h>

namespace host::sdl {

static_assert(int{SDL_SCANCODE_A} == keys::A && int{SDL_SCANCODE_RETURN} == keys::Enter &&
                  int{SDL_SCANCODE_F1} == keys::F1 &&
                  int{SDL_SCANCODE_KP_PERIOD} == keys::NumpadDecimal,
              "SDL's scancodes are the keys' HID usages");

std::optional<unsigned short> keyWord(SDL_Scancode sc, Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= keys::Shift;
    if (mod & KMOD_CTRL) m |= keys::Ctrl;
    if (mod & KMOD_ALT) m |= keys::Alt;
    if (mod & KMOD_CAPS) m |= keys::Caps;
    if (mod & KMOD_NUM) m |= keys::Num;
    return keys::keyWord(static_cast<int>(sc), m);
}

} // namespace host::sdl
