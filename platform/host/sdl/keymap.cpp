// The US 101-key keyboard as the BIOS reports it: each key's word plain, with Shift, with Ctrl
// and with Alt. Alt is looked at first, then Ctrl, then Shift, as the BIOS does; Caps Lock
// turns Shift over for the letters, Num Lock for the keypad's digits and period.
#include <host/sdl/keymap.h>

namespace host::sdl {
namespace {

constexpr int kNone = -1; // the BIOS buffers nothing for this combination

struct Key {
    SDL_Scancode sc;
    int plain, shift, ctrl, alt;
};

// Every key but the letters and the keypad's digits and period. The keypad's Enter and '/'
// and the grey cursor block give the words of their older counterparts (0x1C0D, not 0xE00D).
constexpr Key kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_1, 0x0231, 0x0221, kNone, 0x7800},
    {SDL_SCANCODE_2, 0x0332, 0x0340, 0x0300, 0x7900},
    {SDL_SCANCODE_3, 0x0433, 0x0423, kNone, 0x7A00},
    {SDL_SCANCODE_4, 0x0534, 0x0524, kNone, 0x7B00},
    {SDL_SCANCODE_5, 0x0635, 0x0625, kNone, 0x7C00},
    {SDL_SCANCODE_6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {SDL_SCANCODE_7, 0x0837, 0x0826, kNone, 0x7E00},
    {SDL_SCANCODE_8, 0x0938, 0x092A, kNone, 0x7F00},
    {SDL_SCANCODE_9, 0x0A39, 0x0A28, kNone, 0x8000},
    {SDL_SCANCODE_0, 0x0B30, 0x0B29, kNone, 0x8100},
    {SDL_SCANCODE_MINUS, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {SDL_SCANCODE_EQUALS, 0x0D3D, 0x0D2B, kNone, 0x8300},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_SEMICOLON, 0x273B, 0x273A, kNone, 0x2700},
    {SDL_SCANCODE_APOSTROPHE, 0x2827, 0x2822, kNone, 0x2800},
    {SDL_SCANCODE_GRAVE, 0x2960, 0x297E, kNone, 0x2900},
    {SDL_SCANCODE_BACKSLASH, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {SDL_SCANCODE_COMMA, 0x332C, 0x333C, kNone, 0x3300},
    {SDL_SCANCODE_PERIOD, 0x342E, 0x343E, kNone, 0x3400},
    {SDL_SCANCODE_SLASH, 0x352F, 0x353F, kNone, 0x3500},
    {SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // Print Screen alone prints the screen; Pause alone pauses; Ctrl+Pause is Ctrl+Break.
    {SDL_SCANCODE_PRINTSCREEN, kNone, kNone, 0x7200, kNone},
    {SDL_SCANCODE_PAUSE, kNone, kNone, 0x0000, kNone},
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
    {SDL_SCANCODE_KP_DIVIDE, 0x352F, 0x352F, 0x9500, 0xA400},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
};

// The keypad's digits and period: the cursor key's word, or with Num Lock the character with
// the keypad's scan code. Shift turns Num Lock over. With Alt held the BIOS composes a
// character code from the digits typed, which is not buffered key by key.
struct KeypadKey {
    SDL_Scancode sc;
    int cursor, character, ctrl;
};
// clang-format off
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, 0x4700, 0x4737, 0x7700},
    {SDL_SCANCODE_KP_8, 0x4800, 0x4838, 0x8D00},
    {SDL_SCANCODE_KP_9, 0x4900, 0x4939, 0x8400},
    {SDL_SCANCODE_KP_4, 0x4B00, 0x4B34, 0x7300},
    {SDL_SCANCODE_KP_5, 0x4C00, 0x4C35, 0x8F00},
    {SDL_SCANCODE_KP_6, 0x4D00, 0x4D36, 0x7400},
    {SDL_SCANCODE_KP_1, 0x4F00, 0x4F31, 0x7500},
    {SDL_SCANCODE_KP_2, 0x5000, 0x5032, 0x9100},
    {SDL_SCANCODE_KP_3, 0x5100, 0x5133, 0x7600},
    {SDL_SCANCODE_KP_0, 0x5200, 0x5230, 0x9200},
    {SDL_SCANCODE_KP_PERIOD, 0x5300, 0x532E, 0x9300},
};
// clang-format on

// The letters' scan codes from A to Z; each gives its letter, Shift the capital, Ctrl the
// control code 1-26 and Alt the scan code alone.
constexpr unsigned char kLetterScan[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

std::optional<unsigned short> word(int w) {
    if (w == kNone) return std::nullopt;
    return static_cast<unsigned short>(w);
}

} // namespace

std::optional<unsigned short> keyWord(SDL_Scancode sc, Uint16 mod) {
    const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    const bool caps = mod & KMOD_CAPS, num = mod & KMOD_NUM;

    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        const int n = sc - SDL_SCANCODE_A, scan = kLetterScan[n] << 8;
        if (alt) return word(scan);
        if (ctrl) return word(scan | (n + 1));
        return word(scan | ((shift != caps ? 'A' : 'a') + n));
    }
    for (const KeypadKey &k : kKeypad) {
        if (k.sc != sc) continue;
        if (alt) return std::nullopt;
        if (ctrl) return word(k.ctrl);
        return word(shift != num ? k.character : k.cursor);
    }
    for (const Key &k : kKeys) {
        if (k.sc != sc) continue;
        return word(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain);
    }
    return std::nullopt;
}

} // namespace host::sdl
