// Host key presses as the key words a US keyboard's BIOS buffers: plain, with Shift, Ctrl,
// Alt, Caps Lock and Num Lock, and the combinations it buffers nothing for.
#include <host/sdl/keymap.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace {

// Lies outside the 16-bit words 0x0000 to 0xFFFF. Zero could not serve, because Ctrl+Break is
// expected to buffer exactly that word.
constexpr int kNone = -1; // not buffered

// One key press and what it should leave in the keyboard buffer.
struct Case {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores only.
    const char *name;
    SDL_Scancode sc;
    // A mask of SDL's KMOD_ bits, joined with | when several hold at once; 0 means that no
    // modifier is held and no lock is on.
    Uint16 mod;
    // An int rather than a 16-bit type, so that it can hold kNone beside every possible word.
    int word;
};

// Makes a failing case readable, for example "AltA gives 1E00". It has to stay in the namespace of
// Case for GoogleTest to find it.
void PrintTo(const Case &c, std::ostream *os) {
    // Four hex digits and the terminator fit for any 16-bit word. For kNone the text would be
    // longer, but snprintf cuts it to the buffer and the line below prints "nothing" instead.
    char word[8];
    std::snprintf(word, sizeof word, "%04X", c.word);
    *os << c.name << " gives " << (c.word == kNone ? "nothing" : word);
}

class KeyWords : public testing::TestWithParam<Case> {};

// Runs once for each row of the table. Key and modifiers go to keyWord in a single call, so no row
// depends on a key pressed before it.
TEST_P(KeyWords, MatchThePcKeyboard) {
    const Case c = GetParam();
    // The result is optional: an empty one means that nothing is buffered, which differs from a
    // word of 0.
    const auto w = host::sdl::keyWord(c.sc, c.mod);
    if (c.word == kNone) {
        // The message is evaluated only when the expectation fails, that is when a word is
        // present, so reading *w here is valid.
        EXPECT_FALSE(w.has_value()) << std::hex << *w;
    } else {
        // ASSERT rather than EXPECT: it leaves the test when there is no word, so the comparison
        // below never reads an empty optional.
        ASSERT_TRUE(w.has_value());
        // The hex form is added because the table is written in hex, while GoogleTest prints the
        // two integers in decimal.
        EXPECT_EQ(*w, c.word) << std::hex << "0x" << *w;
    }
}

// Short names for the left-hand keys; the ShiftA and CtrlZ rows use the right-hand bits, so both
// sides are covered. kNum is the state of the lock, not a key held down. These must stay constant
// expressions: kNum | kShift is an int, and brace initialisation takes it into the Uint16 field
// only as a constant that fits.
constexpr Uint16 kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL, kAlt = KMOD_LALT, kNum = KMOD_NUM;

// The high byte is mostly the key's scan code and the low byte its character: A is 0x1E with 'a'
// (0x61), 'A' (0x41) under Shift, 1 under Ctrl and 0 under Alt. Caps Lock and Shift cancel out,
// giving 0x1E61 again, and Alt wins over Ctrl. On the keypad Shift reverses Num Lock: keypad 7
// gives 0x4737 with either one alone and 0x4700 with both or neither. Some combinations have a
// high byte of their own, such as 0x9400 for Ctrl+Tab.
const Case kCases[] = {
    // Character keys.
    {"Esc", SDL_SCANCODE_ESCAPE, 0, 0x011B},
    {"AltEsc", SDL_SCANCODE_ESCAPE, kAlt, 0x0100},
    {"Enter", SDL_SCANCODE_RETURN, 0, 0x1C0D},
    {"CtrlEnter", SDL_SCANCODE_RETURN, kCtrl, 0x1C0A},
    {"Space", SDL_SCANCODE_SPACE, 0, 0x3920},
    {"AltSpace", SDL_SCANCODE_SPACE, kAlt, 0x3920},
    {"Backspace", SDL_SCANCODE_BACKSPACE, 0, 0x0E08},
    {"CtrlBackspace", SDL_SCANCODE_BACKSPACE, kCtrl, 0x0E7F},
    {"AltBackspace", SDL_SCANCODE_BACKSPACE, kAlt, 0x0E00},
    {"Tab", SDL_SCANCODE_TAB, 0, 0x0F09},
    {"ShiftTab", SDL_SCANCODE_TAB, kShift, 0x0F00},
    {"CtrlTab", SDL_SCANCODE_TAB, kCtrl, 0x9400},
    {"AltTab", SDL_SCANCODE_TAB, kAlt, 0xA500},
    {"A", SDL_SCANCODE_A, 0, 0x1E61},
    {"ShiftA", SDL_SCANCODE_A, KMOD_RSHIFT, 0x1E41},
    {"CapsA", SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
    {"CapsShiftA", SDL_SCANCODE_A, KMOD_CAPS | kShift, 0x1E61},
    {"CtrlA", SDL_SCANCODE_A, kCtrl, 0x1E01},
    {"AltA", SDL_SCANCODE_A, kAlt, 0x1E00},
    {"CtrlAltA", SDL_SCANCODE_A, kCtrl | kAlt, 0x1E00},
    {"CtrlZ", SDL_SCANCODE_Z, KMOD_RCTRL, 0x2C1A},
    {"M", SDL_SCANCODE_M, 0, 0x326D},
    {"One", SDL_SCANCODE_1, 0, 0x0231},
    {"ShiftOne", SDL_SCANCODE_1, kShift, 0x0221},
    {"CtrlOne", SDL_SCANCODE_1, kCtrl, kNone},
    {"AltOne", SDL_SCANCODE_1, kAlt, 0x7800},
    {"CtrlTwo", SDL_SCANCODE_2, kCtrl, 0x0300},
    {"CtrlSix", SDL_SCANCODE_6, kCtrl, 0x071E},
    {"Zero", SDL_SCANCODE_0, 0, 0x0B30},
    {"AltZero", SDL_SCANCODE_0, kAlt, 0x8100},
    {"CtrlMinus", SDL_SCANCODE_MINUS, kCtrl, 0x0C1F},
    {"AltMinus", SDL_SCANCODE_MINUS, kAlt, 0x8200},
    {"AltEquals", SDL_SCANCODE_EQUALS, kAlt, 0x8300},
    {"CtrlSemicolon", SDL_SCANCODE_SEMICOLON, kCtrl, kNone},
    {"ShiftApostrophe", SDL_SCANCODE_APOSTROPHE, kShift, 0x2822},
    {"CtrlBackslash", SDL_SCANCODE_BACKSLASH, kCtrl, 0x2B1C},
    {"AltSlash", SDL_SCANCODE_SLASH, kAlt, 0x3500},
    // Function keys.
    {"F1", SDL_SCANCODE_F1, 0, 0x3B00},
    {"ShiftF1", SDL_SCANCODE_F1, kShift, 0x5400},
    {"CtrlF1", SDL_SCANCODE_F1, kCtrl, 0x5E00},
    {"AltF1", SDL_SCANCODE_F1, kAlt, 0x6800},
    {"F10", SDL_SCANCODE_F10, 0, 0x4400},
    {"AltF10", SDL_SCANCODE_F10, kAlt, 0x7100},
    {"F11", SDL_SCANCODE_F11, 0, 0x8500},
    {"ShiftF11", SDL_SCANCODE_F11, kShift, 0x8700},
    {"CtrlF11", SDL_SCANCODE_F11, kCtrl, 0x8900},
    {"AltF11", SDL_SCANCODE_F11, kAlt, 0x8B00},
    {"F12", SDL_SCANCODE_F12, 0, 0x8600},
    {"ShiftF12", SDL_SCANCODE_F12, kShift, 0x8800},
    {"CtrlF12", SDL_SCANCODE_F12, kCtrl, 0x8A00},
    {"AltF12", SDL_SCANCODE_F12, kAlt, 0x8C00},
    // The cursor block.
    {"Up", SDL_SCANCODE_UP, 0, 0x4800},
    {"Left", SDL_SCANCODE_LEFT, 0, 0x4B00},
    {"Right", SDL_SCANCODE_RIGHT, 0, 0x4D00},
    {"Down", SDL_SCANCODE_DOWN, 0, 0x5000},
    {"ShiftLeft", SDL_SCANCODE_LEFT, kShift, 0x4B00},
    {"NumLockHome", SDL_SCANCODE_HOME, kNum, 0x4700},
    {"CtrlHome", SDL_SCANCODE_HOME, kCtrl, 0x7700},
    {"CtrlUp", SDL_SCANCODE_UP, kCtrl, 0x8D00},
    {"CtrlPageUp", SDL_SCANCODE_PAGEUP, kCtrl, 0x8400},
    {"CtrlLeft", SDL_SCANCODE_LEFT, kCtrl, 0x7300},
    {"CtrlRight", SDL_SCANCODE_RIGHT, kCtrl, 0x7400},
    {"CtrlEnd", SDL_SCANCODE_END, kCtrl, 0x7500},
    {"CtrlDown", SDL_SCANCODE_DOWN, kCtrl, 0x9100},
    {"CtrlPageDown", SDL_SCANCODE_PAGEDOWN, kCtrl, 0x7600},
    {"CtrlInsert", SDL_SCANCODE_INSERT, kCtrl, 0x9200},
    {"CtrlDelete", SDL_SCANCODE_DELETE, kCtrl, 0x9300},
    {"AltHome", SDL_SCANCODE_HOME, kAlt, 0x9700},
    {"AltUp", SDL_SCANCODE_UP, kAlt, 0x9800},
    {"AltPageUp", SDL_SCANCODE_PAGEUP, kAlt, 0x9900},
    {"AltLeft", SDL_SCANCODE_LEFT, kAlt, 0x9B00},
    {"AltRight", SDL_SCANCODE_RIGHT, kAlt, 0x9D00},
    {"AltEnd", SDL_SCANCODE_END, kAlt, 0x9F00},
    {"AltDown", SDL_SCANCODE_DOWN, kAlt, 0xA000},
    {"AltPageDown", SDL_SCANCODE_PAGEDOWN, kAlt, 0xA100},
    {"AltInsert", SDL_SCANCODE_INSERT, kAlt, 0xA200},
    {"AltDelete", SDL_SCANCODE_DELETE, kAlt, 0xA300},
    // The keypad's digits and period: Num Lock on, off, and on with Shift.
    {"NumLockKp7", SDL_SCANCODE_KP_7, kNum, 0x4737},
    {"Kp7", SDL_SCANCODE_KP_7, 0, 0x4700},
    {"NumLockShiftKp7", SDL_SCANCODE_KP_7, kNum | kShift, 0x4700},
    {"NumLockKp8", SDL_SCANCODE_KP_8, kNum, 0x4838},
    {"Kp8", SDL_SCANCODE_KP_8, 0, 0x4800},
    {"NumLockShiftKp8", SDL_SCANCODE_KP_8, kNum | kShift, 0x4800},
    {"NumLockKp9", SDL_SCANCODE_KP_9, kNum, 0x4939},
    {"Kp9", SDL_SCANCODE_KP_9, 0, 0x4900},
    {"NumLockShiftKp9", SDL_SCANCODE_KP_9, kNum | kShift, 0x4900},
    {"NumLockKp4", SDL_SCANCODE_KP_4, kNum, 0x4B34},
    {"Kp4", SDL_SCANCODE_KP_4, 0, 0x4B00},
    {"NumLockShiftKp4", SDL_SCANCODE_KP_4, kNum | kShift, 0x4B00},
    {"NumLockKp5", SDL_SCANCODE_KP_5, kNum, 0x4C35},
    {"Kp5", SDL_SCANCODE_KP_5, 0, 0x4C00},
    {"NumLockShiftKp5", SDL_SCANCODE_KP_5, kNum | kShift, 0x4C00},
    {"NumLockKp6", SDL_SCANCODE_KP_6, kNum, 0x4D36},
    {"Kp6", SDL_SCANCODE_KP_6, 0, 0x4D00},
    {"NumLockShiftKp6", SDL_SCANCODE_KP_6, kNum | kShift, 0x4D00},
    {"NumLockKp1", SDL_SCANCODE_KP_1, kNum, 0x4F31},
    {"Kp1", SDL_SCANCODE_KP_1, 0, 0x4F00},
    {"NumLockShiftKp1", SDL_SCANCODE_KP_1, kNum | kShift, 0x4F00},
    {"NumLockKp2", SDL_SCANCODE_KP_2, kNum, 0x5032},
    {"Kp2", SDL_SCANCODE_KP_2, 0, 0x5000},
    {"NumLockShiftKp2", SDL_SCANCODE_KP_2, kNum | kShift, 0x5000},
    {"NumLockKp3", SDL_SCANCODE_KP_3, kNum, 0x5133},
    {"Kp3", SDL_SCANCODE_KP_3, 0, 0x5100},
    {"NumLockShiftKp3", SDL_SCANCODE_KP_3, kNum | kShift, 0x5100},
    {"NumLockKp0", SDL_SCANCODE_KP_0, kNum, 0x5230},
    {"Kp0", SDL_SCANCODE_KP_0, 0, 0x5200},
    {"NumLockShiftKp0", SDL_SCANCODE_KP_0, kNum | kShift, 0x5200},
    {"NumLockKpPeriod", SDL_SCANCODE_KP_PERIOD, kNum, 0x532E},
    {"KpPeriod", SDL_SCANCODE_KP_PERIOD, 0, 0x5300},
    {"NumLockShiftKpPeriod", SDL_SCANCODE_KP_PERIOD, kNum | kShift, 0x5300},
    // Shift without Num Lock gives the digit; Ctrl the Ctrl+cursor word; Alt composes.
    {"ShiftKp7", SDL_SCANCODE_KP_7, kShift, 0x4737},
    {"CtrlKp4", SDL_SCANCODE_KP_4, kCtrl, 0x7300},
    {"NumLockCtrlKp4", SDL_SCANCODE_KP_4, kNum | kCtrl, 0x7300},
    {"CtrlKp5", SDL_SCANCODE_KP_5, kCtrl, 0x8F00},
    {"AltKp6", SDL_SCANCODE_KP_6, kAlt | kNum, kNone},
    // The keypad's other keys.
    {"KpDivide", SDL_SCANCODE_KP_DIVIDE, 0, 0x352F},
    {"CtrlKpDivide", SDL_SCANCODE_KP_DIVIDE, kCtrl, 0x9500},
    {"AltKpDivide", SDL_SCANCODE_KP_DIVIDE, kAlt, 0xA400},
    {"KpMultiply", SDL_SCANCODE_KP_MULTIPLY, 0, 0x372A},
    {"CtrlKpMultiply", SDL_SCANCODE_KP_MULTIPLY, kCtrl, 0x9600},
    {"KpMinus", SDL_SCANCODE_KP_MINUS, 0, 0x4A2D},
    {"CtrlKpMinus", SDL_SCANCODE_KP_MINUS, kCtrl, 0x8E00},
    {"KpPlus", SDL_SCANCODE_KP_PLUS, 0, 0x4E2B},
    {"CtrlKpPlus", SDL_SCANCODE_KP_PLUS, kCtrl, 0x9000},
    {"KpEnter", SDL_SCANCODE_KP_ENTER, 0, 0x1C0D},
    {"AltKpEnter", SDL_SCANCODE_KP_ENTER, kAlt, 0xA600},
    // Keys the BIOS handles itself, and modifiers.
    {"CtrlBreak", SDL_SCANCODE_PAUSE, kCtrl, 0x0000},
    {"Pause", SDL_SCANCODE_PAUSE, 0, kNone},
    {"CtrlPrintScreen", SDL_SCANCODE_PRINTSCREEN, kCtrl, 0x7200},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, 0, kNone},
    {"LeftShift", SDL_SCANCODE_LSHIFT, kShift, kNone},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK, KMOD_CAPS, kNone},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, kNum, kNone},
};

// Every row becomes a test of its own, such as UsKeyboard/KeyWords.MatchThePcKeyboard/CapsA, so
// one wrong word does not hide the others. A new row in kCases is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(UsKeyboard, KeyWords, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) { return i.param.name; });

} // namespace
