// Palette files and single colours.
#include <COLORMP.H>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string writePal(const std::string &name, const std::vector<unsigned char> &bytes) {
    return toolkit_test::WriteFixture(name, bytes);
}

// Reads one palette entry back as {r, g, b}, widened to int so that it compares directly with the
// expected lists.
std::vector<int> entry(int n) {
    short r, g, b;
    GET_DAC_REGISTER(n, &r, &g, &b);
    return {r, g, b};
}

class Palette : public testing::Test {
  protected:
    void SetUp() override {
        modex::reset();
        SET_VGA_MODEX(0, 320, 200, 4);
        // An entry that still reads 5, 6, 7 was not touched by the load.
        for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 5, 6, 7); // a known starting table
    }
};

TEST_F(Palette, TerminatingRecordWithRedAt255SetsNothing) {
    // The third record starts with 255, so entry 2 keeps its starting colour and the 1, 1, 1 after
    // it is not used.
    LoadPal(writePal("pal_a.pal", {0, 0, 0, 63, 63, 63, 255, 255, 255, 1, 1, 1}).c_str());
    EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry(1), (std::vector<int>{63, 63, 63}));
    EXPECT_EQ(entry(2), (std::vector<int>{5, 6, 7}));
}

TEST_F(Palette, A255ElsewhereIsAppliedAsLevel63ThenReadingStops) {
    // Here the 255 is the green of the third record: entry 2 becomes 10, 63, 0, and the 9, 9, 9
    // that follows never reaches entry 3.
    LoadPal(writePal("pal_b.pal", {1, 2, 3, 4, 5, 6, 10, 255, 0, 9, 9, 9}).c_str());
    EXPECT_EQ(entry(1), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(entry(2), (std::vector<int>{10, 63, 0}));
    EXPECT_EQ(entry(3), (std::vector<int>{5, 6, 7}));
}

TEST_F(Palette, FirstRecordTerminatingChangesNothing) {
    LoadPal(writePal("pal_c.pal", {255, 0, 0, 1, 1, 1}).c_str());
    EXPECT_EQ(entry(0), (std::vector<int>{5, 6, 7}));
}

TEST_F(Palette, RecordsPastTheTableWrapToEntryZero) {
    std::vector<unsigned char> bytes;
    // The remainder keeps red within 0-63, so none of these 257 records can be taken for the
    // terminator; record 255, for example, holds 63.
    for (int i = 0; i < 257; ++i)
        bytes.insert(bytes.end(), {static_cast<unsigned char>(i % 64), 0, 0});
    bytes.insert(bytes.end(), {255, 255, 255});
    LoadPal(writePal("pal_d.pal", bytes).c_str());
    EXPECT_EQ(entry(255), (std::vector<int>{255 % 64, 0, 0}));
    EXPECT_EQ(entry(0), (std::vector<int>{256 % 64, 0, 0})); // record 256 wrote entry 0 again
}

TEST_F(Palette, MissingOrUnterminatedFilesStopAtTheirEnd) {
    LoadPal("/nonexistent/intro2.pal");
    EXPECT_EQ(entry(0), (std::vector<int>{5, 6, 7}));
    // Five bytes make one whole record and two bytes of the next, which is dropped rather than
    // applied in part.
    LoadPal(writePal("pal_e.pal", {1, 2, 3, 4, 5}).c_str()); // ends inside its second record
    EXPECT_EQ(entry(0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(entry(1), (std::vector<int>{5, 6, 7}));
}

} // namespace
