// The window's own scaler at a table of window sizes: the 4:3 area and its black borders,
// whole multiples shown as blocks of one size, the taps of each column and row as GL's
// linear filter samples texel centres, and each pixel blended from them.
#include <host/sdl/scaler.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

using host::sdl::Rect;
using host::sdl::Scaler;
using host::sdl::Tap;

constexpr int kW = 320, kH = 200;
constexpr std::uint32_t kBorder = 0xFF000000u, kUnwritten = 0x12345678u;

struct Case {
    const char *name;
    int w, h;                   // the window
    Rect area;                  // the picture's place in it
    int timesX, timesY;         // the whole multiples before smoothing down
    std::vector<int> columnsAt; // a few output columns and the taps they must have
    std::vector<Tap> columnTaps;
    std::vector<int> rowsAt; // a few output rows and their taps
    std::vector<Tap> rowTaps;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

const Case kCases[] = {
    // Three screen pixels to a source column; 800 rows smoothed down to 720.
    {"960x720",
     960,
     720,
     {0, 0, 960, 720},
     3,
     4,
     {0, 2, 3, 959},
     {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {319, 319, 0}},
     {0, 2, 3, 4, 7},
     {{0, 0, 0}, {0, 0, 0}, {0, 1, 100}, {1, 1, 0}, {1, 2, 213}}},
    // Whole in both directions: every source pixel a block of 5 x 6.
    {"1600x1200",
     1600,
     1200,
     {0, 0, 1600, 1200},
     5,
     6,
     {0, 4, 5, 1599},
     {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {319, 319, 0}},
     {0, 5, 6, 1199},
     {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {199, 199, 0}}},
    // 667 x 500 between bars of 226 and 227 columns, smoothed down in both directions.
    {"1120x500",
     1120,
     500,
     {226, 0, 667, 500},
     3,
     3,
     {0, 2, 4, 666},
     {{0, 0, 0}, {1, 1, 0}, {1, 2, 250}, {319, 319, 0}},
     {0, 2, 3, 5},
     {{0, 0, 0}, {0, 1, 128}, {1, 1, 0}, {2, 2, 0}}},
    // Smoothed down in both directions, with no borders.
    {"1024x768",
     1024,
     768,
     {0, 0, 1024, 768},
     4,
     4,
     {0, 3, 1023},
     {{0, 0, 0}, {0, 1, 224}, {319, 319, 0}},
     {0, 3},
     {{0, 0, 0}, {0, 1, 37}}},
    // Bars of 53 and 54 columns; two rows to a source row, the columns smoothed down.
    {"640x400",
     640,
     400,
     {53, 0, 533, 400},
     2,
     2,
     {0, 1, 2, 3},
     {{0, 0, 0}, {0, 1, 77}, {1, 1, 0}, {1, 2, 180}},
     {0, 1, 2, 399},
     {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {199, 199, 0}}},
    // Three rows to a source row, the columns smoothed down from 960 to 800.
    {"800x600",
     800,
     600,
     {0, 0, 800, 600},
     3,
     3,
     {0, 1, 2},
     {{0, 0, 0}, {0, 0, 0}, {0, 1, 128}},
     {0, 2, 3, 599},
     {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {199, 199, 0}}},
    // A tiny window: bars of 2 rows above and 3 below, smaller than the picture itself.
    {"100x80",
     100,
     80,
     {0, 2, 100, 75},
     1,
     1,
     {0, 1, 99},
     {{1, 2, 26}, {4, 5, 77}, {317, 318, 230}},
     {0, 74},
     {{0, 1, 213}, {198, 199, 43}}},
    // One pixel: the middle of the picture.
    {"1x1", 1, 1, {0, 0, 1, 1}, 1, 1, {0}, {{159, 160, 128}}, {0}, {{99, 100, 128}}},
};

// A picture whose neighbours differ across and down, and a table whose four bytes differ.
std::vector<std::uint8_t> picture() {
    std::vector<std::uint8_t> p(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) p[y * kW + x] = static_cast<std::uint8_t>(x * 7 + y * 13);
    return p;
}

std::vector<std::uint32_t> table() {
    std::vector<std::uint32_t> lut(256);
    for (std::uint32_t i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | ((i * 5) & 0xFF) << 16 | (255 - i) << 8 | ((i * 3 + 40) & 0xFF);
    return lut;
}

std::uint32_t byteOf(std::uint32_t v, int b) {
    return v >> (8 * b) & 0xFF;
}

// The rounding blend the scaler promises, byte by byte.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int w) {
    std::uint32_t r = 0;
    for (int k = 0; k < 4; ++k)
        r |= ((byteOf(a, k) * (256 - w) + byteOf(b, k) * w + 128) >> 8) << (8 * k);
    return r;
}

class ScalerAt : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        const Case &c = GetParam();
        scaler.resize(kW, kH, c.w, c.h);
        out.assign(static_cast<std::size_t>(c.w) * c.h, kUnwritten);
        scaler.fillBorders(out.data(), c.w * 4, kBorder);
        scaler.scale(pixels.data(), lut.data(), out.data(), c.w * 4);
    }
    std::uint32_t at(int x, int y) const {
        return out[static_cast<std::size_t>(y) * GetParam().w + x];
    }
    // The enlarged picture, before smoothing.
    std::uint32_t enlarged(int i, int j) const {
        return lut[pixels[(j / scaler.timesY()) * kW + i / scaler.timesX()]];
    }

    Scaler scaler;
    std::vector<std::uint8_t> pixels = picture();
    std::vector<std::uint32_t> lut = table();
    std::vector<std::uint32_t> out;
};

TEST_P(ScalerAt, PlacesTheAreaAndTheWholeMultiples) {
    const Case &c = GetParam();
    EXPECT_EQ(scaler.area(), c.area);
    EXPECT_EQ(host::sdl::pictureArea(c.w, c.h), c.area);
    EXPECT_EQ(scaler.timesX(), c.timesX);
    EXPECT_EQ(scaler.timesY(), c.timesY);
    EXPECT_EQ(scaler.columns().size(), static_cast<std::size_t>(c.area.w));
    EXPECT_EQ(scaler.rows().size(), static_cast<std::size_t>(c.area.h));
}

TEST_P(ScalerAt, FillsTheBordersAndWritesEveryPixelOfTheArea) {
    const Case &c = GetParam();
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const bool inside = x >= c.area.x && x < c.area.x + c.area.w && y >= c.area.y &&
                                y < c.area.y + c.area.h;
            const std::uint32_t v = at(x, y);
            if (inside ? (v == kUnwritten || v == kBorder) : v != kBorder) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << v;
            }
        }
    EXPECT_EQ(wrong, 0);
}

TEST_P(ScalerAt, HasTheTapsWorkedOutByHand) {
    const Case &c = GetParam();
    for (std::size_t i = 0; i < c.columnsAt.size(); ++i)
        EXPECT_EQ(scaler.columns().at(c.columnsAt[i]), c.columnTaps[i])
            << "column " << c.columnsAt[i];
    for (std::size_t i = 0; i < c.rowsAt.size(); ++i)
        EXPECT_EQ(scaler.rows().at(c.rowsAt[i]), c.rowTaps[i]) << "row " << c.rowsAt[i];
}

// Each tap against the sample GL's linear filter takes: output pixel i's centre in the
// enlarged row, less half a pixel, its left neighbour and the fraction towards the right.
void expectGlTaps(const std::vector<Tap> &taps, int in, int times) {
    const int n = in * times, out = static_cast<int>(taps.size());
    for (int i = 0; i < out; ++i) {
        const double u = (i + 0.5) * n / out - 0.5;
        const int left = static_cast<int>(std::floor(u));
        const double f = u - left;
        const int a = std::clamp(left, 0, n - 1) / times,
                  b = std::clamp(left + 1, 0, n - 1) / times;
        const Tap &t = taps[static_cast<std::size_t>(i)];
        if (a == b) {
            EXPECT_EQ(t, (Tap{a, a, 0})) << "at " << i;
        } else if (t.weight == 0) {
            EXPECT_TRUE((t.first == a && f * 256 <= 0.5) || (t.first == b && f * 256 >= 255.5))
                << "at " << i;
        } else {
            EXPECT_EQ(t.first, a) << "at " << i;
            EXPECT_EQ(t.second, b) << "at " << i;
            EXPECT_LE(std::abs(t.weight - f * 256), 0.5 + 1e-9) << "at " << i;
        }
    }
}

TEST_P(ScalerAt, TakesEachTapWhereGlsLinearFilterSamples) {
    expectGlTaps(scaler.columns(), kW, scaler.timesX());
    expectGlTaps(scaler.rows(), kH, scaler.timesY());
}

TEST_P(ScalerAt, BlendsEachPixelFromItsTaps) {
    const Case &c = GetParam();
    int wrong = 0;
    for (int y = 0; y < c.area.h; ++y) {
        const Tap &r = scaler.rows()[static_cast<std::size_t>(y)];
        for (int x = 0; x < c.area.w; ++x) {
            const Tap &k = scaler.columns()[static_cast<std::size_t>(x)];
            auto across = [&](int row) {
                const std::uint8_t *p = &pixels[static_cast<std::size_t>(row) * kW];
                return mix(lut[p[k.first]], lut[p[k.second]], k.weight);
            };
            const std::uint32_t want = mix(across(r.first), across(r.second), r.weight);
            if (at(c.area.x + x, c.area.y + y) != want && ++wrong <= 5)
                ADD_FAILURE() << "area pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The picture as GL shows it, bilinear in doubles: every byte within one level.
TEST_P(ScalerAt, MatchesGlsLinearFilterWithinRounding) {
    const Case &c = GetParam();
    const int nw = kW * scaler.timesX(), nh = kH * scaler.timesY();
    int worst = 0;
    for (int y = 0; y < c.area.h; ++y) {
        const double v = (y + 0.5) * nh / c.area.h - 0.5;
        const int top = static_cast<int>(std::floor(v));
        const double fy = v - top;
        const int j0 = std::clamp(top, 0, nh - 1), j1 = std::clamp(top + 1, 0, nh - 1);
        for (int x = 0; x < c.area.w; ++x) {
            const double u = (x + 0.5) * nw / c.area.w - 0.5;
            const int left = static_cast<int>(std::floor(u));
            const double fx = u - left;
            const int i0 = std::clamp(left, 0, nw - 1), i1 = std::clamp(left + 1, 0, nw - 1);
            for (int b = 0; b < 4; ++b) {
                const double want = (1 - fy) * ((1 - fx) * byteOf(enlarged(i0, j0), b) +
                                                fx * byteOf(enlarged(i1, j0), b)) +
                                    fy * ((1 - fx) * byteOf(enlarged(i0, j1), b) +
                                          fx * byteOf(enlarged(i1, j1), b));
                const int got = static_cast<int>(byteOf(at(c.area.x + x, c.area.y + y), b));
                worst = std::max(worst, static_cast<int>(std::abs(got - std::lround(want))));
            }
        }
    }
    EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, ScalerAt, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &i) {
                             std::string n = i.param.name;
                             for (char &ch : n)
                                 if (ch == 'x') ch = '_';
                             return "Window" + n;
                         });

// Where a direction's scale is whole, each source pixel is a run of exactly that many
// output pixels of its own colour: in both directions a block of timesX x timesY.
TEST(Scaler, ShowsWholeMultiplesAsBlocksOfOneSize) {
    const std::vector<std::uint8_t> p = picture();
    const std::vector<std::uint32_t> lut = table();
    for (const Case &c : kCases) {
        const bool wholeX = c.area.w == kW * c.timesX, wholeY = c.area.h == kH * c.timesY;
        if (!wholeX && !wholeY) continue;
        SCOPED_TRACE(c.name);
        Scaler s;
        s.resize(kW, kH, c.w, c.h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.w) * c.h, kUnwritten);
        s.scale(p.data(), lut.data(), out.data(), c.w * 4);
        int wrong = 0;
        for (int y = 0; y < c.area.h; ++y)
            for (int x = 0; x < c.area.w; ++x) {
                const std::uint32_t v =
                    out[static_cast<std::size_t>(c.area.y + y) * c.w + c.area.x + x];
                const Tap &r = s.rows()[static_cast<std::size_t>(y)];
                const Tap &k = s.columns()[static_cast<std::size_t>(x)];
                const int sx = x / c.timesX, sy = y / c.timesY;
                std::uint32_t want;
                if (wholeX && wholeY)
                    want = lut[p[sy * kW + sx]];
                else if (wholeX) // a row: runs of timesX, each source column's own
                    want = mix(lut[p[r.first * kW + sx]], lut[p[r.second * kW + sx]], r.weight);
                else // a column: runs of timesY
                    want = mix(lut[p[sy * kW + k.first]], lut[p[sy * kW + k.second]], k.weight);
                if (v != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A whole multiple over eight takes the runs of copies, not the unrolled ones: a picture of
// 8 x 6 in 80 x 60 is blocks of 10 x 10.
TEST(Scaler, ShowsMultiplesOverEightAsBlocksToo) {
    std::vector<std::uint8_t> p(8 * 6);
    for (int i = 0; i < 48; ++i) p[i] = static_cast<std::uint8_t>(i * 5);
    const std::vector<std::uint32_t> lut = table();
    Scaler s;
    s.resize(8, 6, 80, 60);
    ASSERT_EQ(s.timesX(), 10);
    ASSERT_EQ(s.timesY(), 10);
    std::vector<std::uint32_t> out(80 * 60, kUnwritten);
    s.scale(p.data(), lut.data(), out.data(), 80 * 4);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(out[y * 80 + x], lut[p[(y / 10) * 8 + x / 10]]) << x << "," << y;
}

// A second frame into the same output writes the same pixels, and a new size new tables.
TEST(Scaler, ScalesAgainAfterAResize) {
    Scaler s;
    const std::vector<std::uint8_t> p = picture();
    const std::vector<std::uint32_t> lut = table();
    s.resize(kW, kH, 1120, 500);
    s.resize(kW, kH, 960, 720);
    std::vector<std::uint32_t> a(960 * 720, kUnwritten), b(960 * 720, kUnwritten);
    s.scale(p.data(), lut.data(), a.data(), 960 * 4);
    s.scale(p.data(), lut.data(), b.data(), 960 * 4);
    EXPECT_EQ(a, b);
    EXPECT_EQ(s.area(), (Rect{0, 0, 960, 720}));
    EXPECT_EQ(a[0], lut[p[0]]);
    EXPECT_EQ(a[3], lut[p[1]]);
}

// Rows `pitch` apart, wider than the output: nothing is written past a row's end.
TEST(Scaler, KeepsToThePitch) {
    Scaler s;
    const std::vector<std::uint8_t> p = picture();
    const std::vector<std::uint32_t> lut = table();
    const int w = 1120, h = 500, stride = w + 16;
    s.resize(kW, kH, w, h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(stride) * h, kUnwritten);
    s.fillBorders(out.data(), stride * 4, kBorder);
    s.scale(p.data(), lut.data(), out.data(), stride * 4);
    for (int y = 0; y < h; ++y)
        for (int x = w; x < stride; ++x)
            ASSERT_EQ(out[static_cast<std::size_t>(y) * stride + x], kUnwritten);
    EXPECT_EQ(out[226], lut[p[0]]);
    EXPECT_EQ(out[static_cast<std::size_t>(stride) + 225], kBorder);
}

} // namespace
