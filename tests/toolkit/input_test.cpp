// The toolkit's fatal exit, run in the helper process: text mode, the message exactly as
// given with no line break, exit status 255, and routines registered with atexit still run.
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Message {
    const char *name;
    std::string text;
};

void PrintTo(const Message &m, std::ostream *os) {
    *os << m.name;
}

class ErrorExit : public testing::TestWithParam<Message> {};

TEST_P(ErrorExit, PrintsTheMessageAsItStandsAndExits255) {
    toolkit_test::HelperRun r = toolkit_test::RunHelper({"error", GetParam().text});
    EXPECT_EQ(r.out, GetParam().text);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "atexit text-mode=1 loading=-\n");
}

// Format directives and backslashes are printed, not interpreted.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorExit,
                         testing::Values(Message{"Plain", "Cannot Allocate Memory for Font!"},
                                         Message{"FormatDirectives", "100% %s %d \\n"},
                                         Message{"TwoLines", "two\nlines"}, Message{"Empty", ""}),
                         [](const testing::TestParamInfo<Message> &i) { return i.param.name; });

} // namespace
