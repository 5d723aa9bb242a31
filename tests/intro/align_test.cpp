// Where the mixer's memory block is entered: the next multiple of 16 strictly above the
// block's first byte, as a paragraph number of 32 bits.
#include <SOUND.H>

#include <gtest/gtest.h>

namespace {

TEST(AlignedParagraph, IsTheParagraphAfterTheOneThatHoldsTheFirstByte) {
    const struct {
        unsigned long long address;
        std::int32_t paragraph;
    } cases[] = {
        {0x1000, 0x101}, // on a paragraph: entered 16 bytes in
        {0x1001, 0x101}, // the next multiple of 16
        {0x100F, 0x101},
        {0x1010, 0x102},
        {0x0, 0x1},
        {0x7F1234567890ull, 0x2345678A}, // a 64-bit address keeps its low 32 bits
        {0xFFFFFFFFFFFFFFF0ull, 0},      // the last paragraph wraps round
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlignedParagraph(c.address), c.paragraph) << std::hex << c.address;
}

} // namespace
