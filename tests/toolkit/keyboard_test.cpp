// Key codes from GetKey, movement codes from Read, and Flush.
#include <INPUT.H>
#include <dos/dos.h>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    unsigned short word;
    int key;  // GetKey
    int move; // Read
};

class KeyCodes : public testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override { dos::reset(); }
};

TEST_P(KeyCodes, GetKeyAndReadTranslateTheKeyWord) {
    const KeyCase c = GetParam();
    dos::pushKey(c.word);
    dos::pushKey(c.word);
    EXPECT_EQ(GetKey(), c.key);
    EXPECT_EQ(Read(), c.move);
    EXPECT_EQ(GetKey(), 0); // each call removed exactly one key
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCodes,
    testing::Values(KeyCase{0x3920, 32, 5}, KeyCase{0x1C0D, 13, 6}, KeyCase{0x4800, 328, 2},
                    KeyCase{0x4B00, 331, 1}, KeyCase{0x4D00, 333, 3}, KeyCase{0x5000, 336, 4},
                    KeyCase{0x0000, 256, 256},                    // Ctrl+Break
                    KeyCase{0x1E01, 1, 1}, KeyCase{0x2106, 6, 6}, // Ctrl+A, Ctrl+F pass through
                    KeyCase{0x011B, 27, 27}, KeyCase{0x3B00, 315, 315}, KeyCase{0x1E61, 'a', 'a'}));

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
