// The Mode X layer: pages, DAC, drawing operations and the retrace wait. Time and the
// screen belong to the host: a retrace is a moment of the host's clock, and at each one the
// display page goes to the host's video sink.
#include <formats/palette.h>
#include <host/host.h>
#include <modex/font8x8.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace modex {
namespace {

struct State {
    std::array<Page, kPages> pages{};
    Dac dac{};
    int active = 0;
    int display = 0;
    std::int64_t waits = 0;
    std::int64_t lastRetrace = 0; // number of the last retrace waited for
    std::vector<std::function<void(const Retrace &)>> observers;
    std::vector<std::function<void(std::string_view)>> textObservers;
};

State &state() {
    static State s;
    return s;
}

bool validPage(int n) {
    return n >= 0 && n < kPages;
}

std::uint8_t *activePixels() {
    return state().pages[state().active].data();
}

// Copies n bytes but those of value 0, sixteen at a time, then eight: each group is merged
// with what the page holds, a byte of 0 keeping the page's pixel, so a picture full of
// transparent pixels costs no more than a solid one. The sixteen are the compilers' generic
// vector, SIMD where the target has it; the eight a 64-bit word.
void transparentRow(std::uint8_t *out, const unsigned char *src, int n) {
    using Group = std::uint8_t __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        Group s, d;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, out + i, sizeof d);
        const Group keep = __builtin_convertvector(s == 0, Group); // 0xFF where transparent
        d = (d & keep) | (s & ~keep);
        std::memcpy(out + i, &d, sizeof d);
    }
    if (i + 8 <= n) {
        constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
        std::uint64_t s, d;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, out + i, sizeof d);
        // The high bit of every byte that is not 0, spread over its byte.
        const std::uint64_t take = (((((s & low7) + low7) | s) & high) >> 7) * 0xFF;
        d = (d & ~take) | (s & take);
        std::memcpy(out + i, &d, sizeof d);
        i += 8;
    }
    for (; i < n; ++i)
        if (src[i]) out[i] = src[i];
}

// Writes one row segment of a bitmap, dropping what falls off the page. A bitmap as wide as
// the page and placed at its left edge is one run of bytes in the image and on the page
// alike, and is written as one.
template <bool Transparent>
void blitRows(const unsigned char *image, int x, int y, int width, int height) {
    if (!image || width <= 0 || height <= 0) return;
    int x0 = std::max(x, 0), x1 = std::min(x + width, kWidth);
    int y0 = std::max(y, 0), y1 = std::min(y + height, kHeight);
    if (x0 >= x1 || y0 >= y1) return;
    std::uint8_t *dst = activePixels();
    const bool oneRun = x == 0 && width == kWidth;
    const int rows = oneRun ? 1 : y1 - y0;
    const int n = oneRun ? (y1 - y0) * kWidth : x1 - x0;
    for (int row = y0; row < y0 + rows; ++row) {
        const unsigned char *src = image + static_cast<long>(row - y) * width + (x0 - x);
        std::uint8_t *out = dst + row * kWidth + x0;
        if constexpr (Transparent) {
            transparentRow(out, src, n);
        } else {
            std::memcpy(out, src, static_cast<std::size_t>(n));
        }
    }
}

void plot(int x, int y, std::uint8_t color) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) activePixels()[y * kWidth + x] = color;
}

// Waits for the first retrace after now (never the one last waited for) and shows the
// display page there. Retrace k falls at k x kRetracePeriod on the host's clock.
void waitForRetrace() {
    State &s = state();
    host::Host &h = host::current();
    auto k = static_cast<std::int64_t>(std::floor(h.clock().now() / kRetracePeriod)) + 1;
    k = std::max(k, s.lastRetrace + 1);
    const double at = static_cast<double>(k) * kRetracePeriod;
    h.clock().sleepUntil(at);
    s.lastRetrace = k;
    const Page &shown = s.pages[s.display];
    h.video().show({shown.data(), kWidth, kHeight, s.dac.data()}, k, at);
    Retrace r{s.waits, at, s.display, shown, s.dac};
    ++s.waits;
    for (auto &o : s.observers) o(r);
}

} // namespace

void addRetraceObserver(std::function<void(const Retrace &)> o) {
    state().observers.push_back(std::move(o));
}

void addTextObserver(std::function<void(std::string_view)> o) {
    state().textObservers.push_back(std::move(o));
}

const Page &page(int n) {
    return state().pages.at(static_cast<std::size_t>(n));
}
Page &mutablePage(int n) {
    return state().pages.at(static_cast<std::size_t>(n));
}
const Dac &dac() {
    return state().dac;
}
int displayPage() {
    return state().display;
}
std::int64_t retracesWaited() {
    return state().waits;
}

void reset() {
    State &s = state();
    for (auto &p : s.pages) p.fill(0);
    s.dac.fill(0);
    s.active = s.display = 0;
    s.waits = 0;
    s.lastRetrace = 0;
    s.observers.clear();
    s.textObservers.clear();
}

const std::array<std::uint8_t, 8> &glyph(unsigned char code) {
    return kFont8x8[code];
}

void toRgb(const Page &p, const Dac &d, std::uint8_t *rgb) {
    std::uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) lut[i][c] = formats::eightBitLevel(d[i * 3 + c]);
    for (int i = 0; i < kPageSize; ++i) {
        const std::uint8_t *e = lut[p[i]];
        rgb[i * 3] = e[0];
        rgb[i * 3 + 1] = e[1];
        rgb[i * 3 + 2] = e[2];
    }
}

} // namespace modex

using namespace modex;

int SET_VGA_MODEX(int mode, int maxx, int maxy, int pages) {
    if (mode != 0 || maxx != kWidth || maxy != kHeight || pages < 1 || pages > kPages) return -1;
    State &s = state();
    for (auto &p : s.pages) p.fill(0);
    s.dac.fill(0);
    s.active = s.display = 0;
    return 0;
}

void SET_ACTIVE_PAGE(int page) {
    if (validPage(page)) state().active = page;
}

int GET_ACTIVE_PAGE() {
    return state().active;
}

void SET_DISPLAY_PAGE(int page) {
    if (!validPage(page)) return;
    state().display = page;
    waitForRetrace();
}

void COPY_PAGE(int src, int dst) {
    if (!validPage(src) || !validPage(dst) || src == dst) return;
    state().pages[dst] = state().pages[src];
}

void DRAW_BITMAP(const unsigned char *image, int x, int y, int width, int height) {
    blitRows<false>(image, x, y, width, height);
}

void TDRAW_BITMAP(const unsigned char *image, int x, int y, int width, int height) {
    blitRows<true>(image, x, y, width, height);
}

void FILL_BLOCK(int x1, int y1, int x2, int y2, int color) {
    int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), kWidth - 1);
    int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), kHeight - 1);
    if (xa > xb || ya > yb) return;
    std::uint8_t *p = activePixels();
    // Whole page rows follow each other: one run of bytes.
    if (xa == 0 && xb == kWidth - 1) {
        std::memset(p + ya * kWidth, color & 0xFF,
                    static_cast<std::size_t>((yb - ya + 1) * kWidth));
        return;
    }
    for (int y = ya; y <= yb; ++y)
        std::memset(p + y * kWidth + xa, color & 0xFF, static_cast<std::size_t>(xb - xa + 1));
}

void DRAW_LINE(int x1, int y1, int x2, int y2, int color) {
    // Bresenham's line, both end points included.
    auto c = static_cast<std::uint8_t>(color);
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void TPRINT_STR(const char *text, int maxChars, int x, int y, int color) {
    if (!text) return;
    auto c = static_cast<std::uint8_t>(color);
    int n = 0;
    for (; n < maxChars && text[n]; ++n, x += 8) {
        const auto &g = glyph(static_cast<unsigned char>(text[n]));
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (g[row] & (0x80 >> col)) plot(x + col, y + row, c);
    }
    const std::string_view printed(text, static_cast<std::size_t>(n));
    for (auto &o : state().textObservers) o(printed);
}

void SET_DAC_REGISTER(int reg, int red, int green, int blue) {
    std::uint8_t *e = &state().dac[static_cast<std::size_t>(reg & 0xFF) * 3];
    e[0] = red & 0x3F;
    e[1] = green & 0x3F;
    e[2] = blue & 0x3F;
}

void GET_DAC_REGISTER(int reg, short *red, short *green, short *blue) {
    const std::uint8_t *e = &state().dac[static_cast<std::size_t>(reg & 0xFF) * 3];
    if (red) *red = e[0];
    if (green) *green = e[1];
    if (blue) *blue = e[2];
}

void SYNC_DISPLAY() {
    waitForRetrace();
}
