// The toolkit's fatal exit, run in the helper process: text mode, the message exactly as
// given with no line break, exit status 255, and routines registered with atexit still run.
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ErrorExit : public testing::TestWithParam<std::string> {};

TEST_P(ErrorExit, PrintsTheMessageAsItStandsAndExits255) {
    toolkit_test::HelperRun r = toolkit_test::RunHelper({"error", GetParam()});
    EXPECT_EQ(r.out, GetParam());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "atexit text-mode=1\n");
}

// Format directives and backslashes are printed, not interpreted.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorExit,
                         testing::Values("Cannot Allocate Memory for Font!", "100% %s %d \\n",
                                         "two\nlines", ""));

} // namespace
