// The work-page flip and the background copy.
#include <SCREEN.H>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

namespace {

TEST(Send, ShowsTheDrawnPageAndTwoFlipsRestoreThePairing) {
    modex::reset();
    SET_VGA_MODEX(0, 320, 200, 4);
    SET_ACTIVE_PAGE(0);
    SET_DISPLAY_PAGE(1);
    // Bring the flip to its state after an even number of calls, whatever ran before.
    if (GET_ACTIVE_PAGE() == 0 && modex::displayPage() == 1) {
        Send();
        if (modex::displayPage() != 0) Send();
    }
    // Now page 0 is shown and page 1 active: the state after the first Send of a run.
    ASSERT_EQ(modex::displayPage(), 0);
    ASSERT_EQ(GET_ACTIVE_PAGE(), 1);
    std::int64_t waits = modex::retracesWaited();
    Send();
    EXPECT_EQ(modex::displayPage(), 1);
    EXPECT_EQ(GET_ACTIVE_PAGE(), 0);
    Send();
    EXPECT_EQ(modex::displayPage(), 0);
    EXPECT_EQ(GET_ACTIVE_PAGE(), 1);
    EXPECT_EQ(modex::retracesWaited(), waits + 2); // one retrace per flip
}

TEST(CopyBG, CopiesPageThreeAndNothingOntoItself) {
    modex::reset();
    SET_VGA_MODEX(0, 320, 200, 4);
    modex::mutablePage(3).fill(7);
    modex::mutablePage(2).fill(1);
    SET_ACTIVE_PAGE(1);
    CopyBG(2);
    EXPECT_EQ(modex::page(2)[12345], 7);
    EXPECT_EQ(GET_ACTIVE_PAGE(), 1);
    CopyBG(3);
    CopyBG(4);
    CopyBG(-1);
    EXPECT_EQ(modex::page(3)[0], 7);
    EXPECT_EQ(modex::page(0)[0], 0);
}

} // namespace
