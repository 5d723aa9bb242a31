// The browser's key presses as the key words the BIOS buffers: the browser's key names
// through the keyboard table that every host shares, and the names the PC keyboard lacks.
#include <host/keymap.h>
#include <host/web/keycodes.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace {

using namespace host::keys;

constexpr int kNone = -1; // no key word

struct Case {
    const char *code;
    unsigned modifiers;
    int word;
};

void PrintTo(const Case &c, std::ostream *os) {
    char word[8];
    std::snprintf(word, sizeof word, "%04X", c.word);
    *os << c.code << " (modifiers " << c.modifiers << ") gives "
        << (c.word == kNone ? "nothing" : word);
}

class BrowserKeys : public testing::TestWithParam<Case> {};

TEST_P(BrowserKeys, GiveThePcKeyboardsWords) {
    const Case c = GetParam();
    const int usage = host::web::usageOfCode(c.code);
    const auto w = usage ? keyWord(usage, c.modifiers) : std::nullopt;
    if (c.word == kNone) {
        EXPECT_FALSE(w.has_value()) << std::hex << *w;
    } else {
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(*w, c.word) << std::hex << "0x" << *w;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BrowserKeys,
    testing::Values(
        // Letters, by pattern, with Shift, Caps Lock, Ctrl and Alt.
        Case{"KeyA", 0, 0x1E61}, Case{"KeyZ", Shift, 0x2C5A}, Case{"KeyQ", Caps, 0x1051},
        Case{"KeyQ", Caps | Shift, 0x1071}, Case{"KeyC", Ctrl, 0x2E03}, Case{"KeyX", Alt, 0x2D00},
        // Digits run 1-9 then 0, on the main keys and on the keypad.
        Case{"Digit1", 0, 0x0231}, Case{"Digit9", 0, 0x0A39}, Case{"Digit0", Shift, 0x0B29},
        Case{"Numpad1", Num, 0x4F31}, Case{"Numpad0", 0, 0x5200}, Case{"Numpad9", Num, 0x4939},
        Case{"Numpad5", Num | Shift, 0x4C00},
        // F-keys 1-12 by number.
        Case{"F1", 0, 0x3B00}, Case{"F10", Shift, 0x5D00}, Case{"F12", Alt, 0x8C00},
        // Named keys.
        Case{"Escape", 0, 0x011B}, Case{"Enter", 0, 0x1C0D}, Case{"NumpadEnter", Alt, 0xA600},
        Case{"Space", 0, 0x3920}, Case{"Backquote", Shift, 0x297E}, Case{"Quote", 0, 0x2827},
        Case{"ArrowUp", 0, 0x4800}, Case{"ArrowLeft", Ctrl, 0x7300},
        Case{"NumpadDecimal", Num, 0x532E}, Case{"NumpadSubtract", 0, 0x4A2D},
        Case{"Backspace", Ctrl, 0x0E7F},
        // Names the PC keyboard lacks, and look-alikes of the patterns.
        Case{"F13", 0, kNone}, Case{"F0", 0, kNone}, Case{"F01", 0, kNone},
        Case{"Digit10", 0, kNone}, Case{"Key", 0, kNone}, Case{"Keya", 0, kNone},
        Case{"KeyAB", 0, kNone}, Case{"Numpad", 0, kNone}, Case{"NumpadEqual", 0, kNone},
        Case{"IntlBackslash", 0, kNone}, Case{"ShiftLeft", Shift, kNone}, Case{"", 0, kNone},
        Case{"MetaLeft", 0, kNone}));

} // namespace
