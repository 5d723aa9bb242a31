// The US 101-key keyboard as the BIOS reports it: each key's word plain, with Shift, with Ctrl
// and with Alt. Alt is looked at first, then Ctrl, then Shift, as the BIOS does; Caps Lock
// turns Shift over for the letters, Num Lock for the keypad's digits and period.
#include <host/keymap.h>

namespace host::keys {
namespace {

constexpr int kNone = -1; // the BIOS buffers nothing for this combination

struct Key {
    int usage;
    int plain, shift, ctrl, alt;
};

// Every key but the letters and the keypad's digits and period. The keypad's Enter and '/'
// and the grey cursor block give the words of their older counterparts (0x1C0D, not 0xE00D).
constexpr Key kKeys[] = {
    {Escape, 0x011B, 0x011B, 0x011B, 0x0100},
    {Digit1, 0x0231, 0x0221, kNone, 0x7800},
    {Digit2, 0x0332, 0x0340, 0x0300, 0x7900},
    {Digit3, 0x0433, 0x0423, kNone, 0x7A00},
    {Digit4, 0x0534, 0x0524, kNone, 0x7B00},
    {Digit5, 0x0635, 0x0625, kNone, 0x7C00},
    {Digit6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {Digit7, 0x0837, 0x0826, kNone, 0x7E00},
    {Digit8, 0x0938, 0x092A, kNone, 0x7F00},
    {Digit9, 0x0A39, 0x0A28, kNone, 0x8000},
    {Digit0, 0x0B30, 0x0B29, kNone, 0x8100},
    {Minus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {Equal, 0x0D3D, 0x0D2B, kNone, 0x8300},
    {Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {BracketLeft, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {BracketRight, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Semicolon, 0x273B, 0x273A, kNone, 0x2700},
    {Quote, 0x2827, 0x2822, kNone, 0x2800},
    {Backquote, 0x2960, 0x297E, kNone, 0x2900},
    {Backslash, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {Comma, 0x332C, 0x333C, kNone, 0x3300},
    {Period, 0x342E, 0x343E, kNone, 0x3400},
    {Slash, 0x352F, 0x353F, kNone, 0x3500},
    {Space, 0x3920, 0x3920, 0x3920, 0x3920},
    {F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // Print Screen alone prints the screen; Pause alone pauses; Ctrl+Pause is Ctrl+Break.
    {PrintScreen, kNone, kNone, 0x7200, kNone},
    {Pause, kNone, kNone, 0x0000, kNone},
    {Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {ArrowUp, 0x4800, 0x4800, 0x8D00, 0x9800},
    {PageUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {ArrowLeft, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {ArrowRight, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {ArrowDown, 0x5000, 0x5000, 0x9100, 0xA000},
    {PageDown, 0x5100, 0x5100, 0x7600, 0xA100},
    {Insert, 0x5200, 0x5200, 0x9200, 0xA200},
    {Delete, 0x5300, 0x5300, 0x9300, 0xA300},
    {NumpadDivide, 0x352F, 0x352F, 0x9500, 0xA400},
    {NumpadMultiply, 0x372A, 0x372A, 0x9600, 0x3700},
    {NumpadSubtract, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {NumpadAdd, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {NumpadEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
};

// The keypad's digits and period: the cursor key's word, or with Num Lock the character with
// the keypad's scan code. Shift turns Num Lock over. With Alt held the BIOS composes a
// character code from the digits typed, which is not buffered key by key.
struct KeypadKey {
    int usage;
    int cursor, character, ctrl;
};
// clang-format off
constexpr KeypadKey kKeypad[] = {
    {Numpad7, 0x4700, 0x4737, 0x7700},
    {Numpad8, 0x4800, 0x4838, 0x8D00},
    {Numpad9, 0x4900, 0x4939, 0x8400},
    {Numpad4, 0x4B00, 0x4B34, 0x7300},
    {Numpad5, 0x4C00, 0x4C35, 0x8F00},
    {Numpad6, 0x4D00, 0x4D36, 0x7400},
    {Numpad1, 0x4F00, 0x4F31, 0x7500},
    {Numpad2, 0x5000, 0x5032, 0x9100},
    {Numpad3, 0x5100, 0x5133, 0x7600},
    {Numpad0, 0x5200, 0x5230, 0x9200},
    {NumpadDecimal, 0x5300, 0x532E, 0x9300},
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

std::optional<unsigned short> keyWord(int usage, unsigned modifiers) {
    const bool shift = modifiers & Shift, ctrl = modifiers & Ctrl, alt = modifiers & Alt;
    const bool caps = modifiers & Caps, num = modifiers & Num;

    if (usage >= A && usage <= Z) {
        const int n = usage - A, scan = kLetterScan[n] << 8;
        if (alt) return word(scan);
        if (ctrl) return word(scan | (n + 1));
        return word(scan | ((shift != caps ? 'A' : 'a') + n));
    }
    for (const KeypadKey &k : kKeypad) {
        if (k.usage != usage) continue;
        if (alt) return std::nullopt;
        if (ctrl) return word(k.ctrl);
        return word(shift != num ? k.character : k.cursor);
    }
    for (const Key &k : kKeys) {
        if (k.usage != usage) continue;
        return word(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain);
    }
    return std::nullopt;
}

} // namespace host::keys
