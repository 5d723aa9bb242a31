// The US 101-key keyboard as the BIOS reports it, for every host: a key, named by its USB HID
// usage (the numbering SDL's scancodes follow and the browser's key codes name), and the
// modifiers held give the key word the BIOS buffers.
#pragma once

#include <optional>

namespace host::keys {

// Keys by their usage on the HID keyboard page.
enum Usage : int {
    A = 4, // the letters follow in order up to Z = 29
    Z = 29,
    Digit1 = 30,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0 = 39,
    Enter = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    Minus = 45,
    Equal = 46,
    BracketLeft = 47,
    BracketRight = 48,
    Backslash = 49,
    Semicolon = 51,
    Quote = 52,
    Backquote = 53,
    Comma = 54,
    Period = 55,
    Slash = 56,
    CapsLock = 57,
    F1 = 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12 = 69,
    PrintScreen = 70,
    ScrollLock = 71,
    Pause = 72,
    Insert = 73,
    Home = 74,
    PageUp = 75,
    Delete = 76,
    End = 77,
    PageDown = 78,
    ArrowRight = 79,
    ArrowLeft = 80,
    ArrowDown = 81,
    ArrowUp = 82,
    NumLock = 83,
    NumpadDivide = 84,
    NumpadMultiply = 85,
    NumpadSubtract = 86,
    NumpadAdd = 87,
    NumpadEnter = 88,
    Numpad1 = 89,
    Numpad2,
    Numpad3,
    Numpad4,
    Numpad5,
    Numpad6,
    Numpad7,
    Numpad8,
    Numpad9,
    Numpad0 = 98,
    NumpadDecimal = 99,
};

// Modifiers held or locked at a key press.
enum Modifier : unsigned {
    Shift = 1,
    Ctrl = 2,
    Alt = 4,
    Caps = 8, // Caps Lock on
    Num = 16, // Num Lock on
};

// The key word for `usage` pressed with `modifiers`, or nothing for keys and combinations the
// BIOS buffers nothing for (the modifiers themselves, Alt with a keypad digit).
std::optional<unsigned short> keyWord(int usage, unsigned modifiers);

} // namespace host::keys
