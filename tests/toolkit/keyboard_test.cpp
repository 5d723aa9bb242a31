// Key codes from GetKey, movement codes from Read, and Flush.
#include <INPUT.H>
#include <dos/dos.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace {

// One key word, as pushed into the keyboard buffer, with the code expected from each of the two
// readers.
struct KeyCase {
    const char *name;
    unsigned short word;
    int key;  // GetKey
    int move; // Read
};

// gtest finds this by argument lookup and uses it to describe a failing case; the buffer needs
// only four hex digits and the terminator.
void PrintTo(const KeyCase &c, std::ostream *os) {
    char word[8];
    std::snprintf(word, sizeof word, "%04X", c.word);
    *os << c.name << " (key word " << word << ")";
}

class KeyCodes : public testing::TestWithParam<KeyCase> {
  protected:
    // Starts each case with an empty buffer, so keys left by a failed case cannot reach the next
    // one.
    void SetUp() override { dos::reset(); }
};

TEST_P(KeyCodes, GetKeyAndReadTranslateTheKeyWord) {
    const KeyCase c = GetParam();
    // Pushed twice because GetKey and Read each take a key out of the buffer.
    dos::pushKey(c.word);
    dos::pushKey(c.word);
    EXPECT_EQ(GetKey(), c.key);
    EXPECT_EQ(Read(), c.move);
    EXPECT_EQ(GetKey(), 0); // each call removed exactly one key
}

// A nonzero low byte is the GetKey code itself: 0x1C0D gives 0x0D = 13. With a zero low byte the
// code is 256 plus the high byte: 0x4800 gives 256 + 72 = 328. Read renumbers only the arrows,
// Space and Enter, to 1-6, so Ctrl+A and Left both give 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    testing::Values(KeyCase{"Space", 0x3920, 32, 5}, KeyCase{"Enter", 0x1C0D, 13, 6},
                    KeyCase{"Up", 0x4800, 328, 2}, KeyCase{"Left", 0x4B00, 331, 1},
                    KeyCase{"Right", 0x4D00, 333, 3}, KeyCase{"Down", 0x5000, 336, 4},
                    KeyCase{"CtrlBreak", 0x0000, 256, 256},
                    // Ctrl+A and Ctrl+F pass through.
                    KeyCase{"CtrlA", 0x1E01, 1, 1}, KeyCase{"CtrlF", 0x2106, 6, 6},
                    KeyCase{"Esc", 0x011B, 27, 27}, KeyCase{"F1", 0x3B00, 315, 315},
                    KeyCase{"LetterA", 0x1E61, 'a', 'a'}),
    [](const testing::TestParamInfo<KeyCase> &i) { return i.param.name; });

TEST(Keyboard, EmptyBufferGivesZeroAndFlushEmptiesIt) {
    dos::reset();
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(Read(), 0);
    Flush();
    dos::pushKey(0x4800); // two console characters
    dos::pushKey(0x1E61);
    Flush();
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(dos::keysWaiting(), 0);
}

} // namespace
