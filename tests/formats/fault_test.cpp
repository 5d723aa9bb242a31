// The one wording of a fault in a file: "offset N: WHAT", after the file's path once the
// caller has named it, and "cannot be WHAT: REASON" for a file that cannot be read or written.
#include <formats/fault.h>
#include <formats/palette.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(FaultWords, NameTheOffsetThenWhatIsWrongAfterThePath) {
    EXPECT_EQ(formats::at(7, "level 64 is over 63"), "offset 7: level 64 is over 63");
    EXPECT_EQ(formats::Fault(7, "x").line(), "offset 7: x");
    EXPECT_EQ(formats::Fault(7, "x", "a/b.pal").line(), "a/b.pal: offset 7: x");
    EXPECT_EQ(formats::cannotBe("read", ENOENT), "cannot be read: No such file or directory");
    EXPECT_EQ(formats::cannotBe("written", 0), "cannot be written: Input/output error");
}

TEST(FaultWords, AReadNamesItsFileInTheFault) {
    const std::vector<std::uint8_t> bytes = {1, 2, 64, 255, 255, 255};
    const auto read = formats::readPalette(bytes).from("intro2.pal");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().path, "intro2.pal");
    EXPECT_EQ(read.fault().line(), "intro2.pal: offset 2: " + read.fault().what);
    const std::vector<std::uint8_t> good = {1, 2, 3, 255, 255, 255};
    EXPECT_TRUE(formats::readPalette(good).from("x")) << "a good file stays read";
}

} // namespace
