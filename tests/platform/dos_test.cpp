// The BIOS keyboard buffer and the console input over it.
#include <dos/dos.h>

#include <gtest/gtest.h>

namespace {

class Keyboard : public testing::Test {
  protected:
    void SetUp() override { dos::reset(); }
};

TEST_F(Keyboard, HoldsFifteenKeysAndDropsFurtherOnes) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(dos::pushKey(static_cast<unsigned short>(0x1E61 + i)));
    EXPECT_FALSE(dos::pushKey(0x2071));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(bioskey(0), 0x1E61 + i);
    EXPECT_EQ(bioskey(1), 0);
    EXPECT_TRUE(dos::pushKey(0x2071)); // room again after reading
    EXPECT_EQ(bioskey(1), 0x2071);
    EXPECT_EQ(bioskey(1), 0x2071); // function 1 leaves the key waiting
    EXPECT_EQ(dos::keysWaiting(), 1);
}

TEST_F(Keyboard, CtrlBreakIsAWaitingKeyOfWordZero) {
    dos::pushKey(0);
    EXPECT_NE(bioskey(1), 0);
    EXPECT_EQ(bioskey(0), 0);
    EXPECT_EQ(dos::keysWaiting(), 0);
}

TEST_F(Keyboard, ConsoleReadsKeysWithoutCharacterAsZeroThenScanCode) {
    dos::pushKey(0x4800); // Up
    dos::pushKey(0x1C0D); // Enter
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 0x48);
    EXPECT_EQ(getch(), 13);
    EXPECT_FALSE(kbhit());
}

} // namespace
