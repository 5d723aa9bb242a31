// Boxes: each box covers exactly its corner rows and columns, the fill stays inside them,
// and the shadow shows 5 pixels right (from 5 rows down) and 5 rows below.
#include "MUNDANE.H"

#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Four different values, so a wrong pixel's value tells which part was drawn there.
constexpr std::uint8_t kBack = 1, kBorder = 2, kFill = 3, kShadow = 4;

// Draws on a page of kBack and compares every pixel with want(x, y).
void ExpectPage(const std::function<void()> &draw,
                const std::function<std::uint8_t(int, int)> &want) {
    // Only page 0 is filled and compared, so draw must land there straight after the reset.
    modex::reset();
    modex::mutablePage(0).fill(kBack);
    draw();
    int wrong = 0;
    std::string first;
    for (int y = 0; y < modex::kHeight; ++y)
        for (int x = 0; x < modex::kWidth; ++x) {
            std::uint8_t got = modex::page(0)[std::size_t(y) * modex::kWidth + x];
            // The post-increment counts every mismatch but stores the text of the first alone,
            // giving one failure message per page instead of thousands.
            if (got != want(x, y) && wrong++ == 0)
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                        std::to_string(got) + ", want " + std::to_string(want(x, y));
        }
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
}

// Both corners are inclusive and must be given low to high; a swapped pair matches nothing.
bool In(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}
bool OnOutline(int x, int y, int x1, int y1, int x2, int y2) {
    return In(x, y, x1, y1, x2, y2) && (x == x1 || x == x2 || y == y1 || y == y2);
}

TEST(Rect, EqualCornersDrawOnePixel) {
    ExpectPage([] { Rect(40, 60, 40, 60, kBorder); },
               [](int x, int y) { return x == 40 && y == 60 ? kBorder : kBack; });
}

TEST(Rect, OneRowIsAHorizontalLine) {
    ExpectPage([] { Rect(10, 5, 30, 5, kBorder); },
               [](int x, int y) { return y == 5 && x >= 10 && x <= 30 ? kBorder : kBack; });
}

TEST(Rect, CornersInEitherOrderDrawTheSameOutline) {
    // The expectation keeps the corners in low-to-high order, as In needs, while the second call
    // below swaps both of them.
    auto want = [](int x, int y) { return OnOutline(x, y, 5, 7, 25, 19) ? kBorder : kBack; };
    ExpectPage([] { Rect(5, 7, 25, 19, kBorder); }, want);
    ExpectPage([] { Rect(25, 19, 5, 7, kBorder); }, want);
}

TEST(SolidRect, SmallestBoxFillsOnePixel) {
    // Columns and rows 10 to 12 leave (11,11) as the only pixel inside the border.
    ExpectPage([] { SolidRect(10, 10, 12, 12, kBorder, kFill); },
               [](int x, int y) {
                   if (x == 11 && y == 11) return kFill;
                   return In(x, y, 10, 10, 12, 12) ? kBorder : kBack;
               });
}

TEST(ShadowRect, ShadowLiesRightAndBelow) {
    ExpectPage([] { ShadowRect(10, 10, 50, 30, kBorder, kFill, kShadow); },
               [](int x, int y) {
                   // Border and fill are tested before the shadow. With the corner at (50,30), the
                   // right strip covers columns 51-55 and rows 15-35, which is 10 + 5 to 30 + 5.
                   // The lower strip covers rows 31-35 and starts at column 10, flush with the
                   // box's left edge and not shifted by 5.
                   if (OnOutline(x, y, 10, 10, 50, 30)) return kBorder;
                   if (In(x, y, 11, 11, 49, 29)) return kFill;
                   if (In(x, y, 51, 15, 55, 35) || In(x, y, 10, 31, 50, 35)) return kShadow;
                   return kBack;
               });
}

} // namespace
