// The window's own scaler: per-column and per-row taps made once per size, each source row
// scaled across once a frame, and each output row a copy of one such row or a blend of two.
#include <host/sdl/scaler.h>

#include <algorithm>
#include <cstring>

namespace host::sdl {
namespace {

// Each of the four bytes of `a` and `b` blended on its own: (a (256 - w) + b w + 128) / 256,
// two bytes at a time in the 16-bit halves of a word.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t low =
        (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t high =
        ((a >> 8 & 0x00FF00FFu) * v + (b >> 8 & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return low | high;
}

// Two rows blended into `out`, four pixels at a time in the compilers' generic vectors (SIMD
// where the target has it), each byte widened to 16 bits, which hold 255 x 256 + 128.
void blendRows(std::uint32_t *out, const std::uint32_t *a, const std::uint32_t *b, int w, int n) {
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Words = std::uint16_t __attribute__((vector_size(32)));
    const Words wa = Words{} + static_cast<std::uint16_t>(256 - w);
    const Words wb = Words{} + static_cast<std::uint16_t>(w);
    const Words half = Words{} + 128;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Bytes x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        const Words s =
            __builtin_convertvector(x, Words) * wa + __builtin_convertvector(y, Words) * wb + half;
        const Bytes r = __builtin_convertvector(s >> 8, Bytes);
        std::memcpy(out + i, &r, sizeof r);
    }
    for (; i < n; ++i) out[i] = blend(a[i], b[i], static_cast<std::uint32_t>(w));
}

std::uint32_t *rowAt(std::uint32_t *out, std::ptrdiff_t pitch, int y) {
    return reinterpret_cast<std::uint32_t *>(reinterpret_cast<std::uint8_t *>(out) + y * pitch);
}

} // namespace

Rect pictureArea(int w, int h) {
    int aw = w, ah = (w * 3 + 2) / 4;
    if (ah > h) {
        ah = h;
        aw = (h * 4 + 1) / 3;
    }
    return {(w - aw) / 2, (h - ah) / 2, aw, ah};
}

int wholeMultiple(int source, int area) {
    return std::max(1, (area + source - 1) / source);
}

// Output pixel i's centre lies at (i + 1/2) n / out in the enlarged row of n = in x times
// pixels; less 1/2, its whole part is the enlarged pixel on the left and its fraction the
// weight of the one on the right. Worked in integers: (2i + 1) n - out over 2 out.
std::vector<Tap> linearTaps(int in, int times, int out) {
    const long long n = static_cast<long long>(in) * times, den = 2LL * out;
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(out, 0)));
    for (int i = 0; i < out; ++i) {
        const long long num = (2LL * i + 1) * n - out;
        long long left = num >= 0 ? num / den : -((-num + den - 1) / den);
        const long long rest = num - left * den;
        int weight = static_cast<int>((rest * 512 + den) / (2 * den));
        if (weight == 256) {
            ++left;
            weight = 0;
        }
        const long long a = std::clamp(left, 0LL, n - 1), b = std::clamp(left + 1, 0LL, n - 1);
        Tap &t = taps[static_cast<std::size_t>(i)];
        t.first = static_cast<int>(a / times);
        t.second = static_cast<int>(b / times);
        t.weight = t.first == t.second ? 0 : weight;
        if (t.weight == 0) t.second = t.first;
    }
    return taps;
}

void Scaler::resize(int srcW, int srcH, int outW, int outH) {
    if (srcW == srcW_ && srcH == srcH_ && outW == outW_ && outH == outH_) return;
    srcW_ = srcW;
    srcH_ = srcH;
    outW_ = outW;
    outH_ = outH;
    area_ = pictureArea(outW, outH);
    timesX_ = wholeMultiple(srcW, area_.w);
    timesY_ = wholeMultiple(srcH, area_.h);
    columns_ = linearTaps(srcW, timesX_, area_.w);
    rows_ = linearTaps(srcH, timesY_, area_.h);
    columnsPure_ =
        std::all_of(columns_.begin(), columns_.end(), [](const Tap &t) { return t.weight == 0; });
    used_.assign(static_cast<std::size_t>(srcH), 0);
    for (const Tap &t : rows_) used_[t.first] = used_[t.second] = 1;
    line_.assign(static_cast<std::size_t>(srcW), 0);
    wide_.assign(static_cast<std::size_t>(srcH) * area_.w, 0);
}

void Scaler::scale(const std::uint8_t *pixels, const std::uint32_t *lut, std::uint32_t *out,
                   std::ptrdiff_t pitch) {
    const int aw = area_.w;
    for (int r = 0; r < srcH_; ++r) {
        if (!used_[r]) continue;
        const std::uint8_t *src = pixels + static_cast<std::ptrdiff_t>(r) * srcW_;
        for (int x = 0; x < srcW_; ++x) line_[x] = lut[src[x]];
        std::uint32_t *wide = wide_.data() + static_cast<std::ptrdiff_t>(r) * aw;
        if (columnsPure_) {
            for (int x = 0; x < aw; ++x) wide[x] = line_[columns_[x].first];
        } else {
            for (int x = 0; x < aw; ++x) {
                const Tap &t = columns_[x];
                wide[x] =
                    blend(line_[t.first], line_[t.second], static_cast<std::uint32_t>(t.weight));
            }
        }
    }
    std::uint32_t *first = rowAt(out, pitch, area_.y) + area_.x;
    for (int y = 0; y < area_.h; ++y) {
        std::uint32_t *row = rowAt(first, pitch, y);
        const Tap &t = rows_[y];
        const std::uint32_t *a = wide_.data() + static_cast<std::ptrdiff_t>(t.first) * aw;
        if (t.weight == 0) {
            std::memcpy(row, a, static_cast<std::size_t>(aw) * sizeof *row);
        } else {
            blendRows(row, a, wide_.data() + static_cast<std::ptrdiff_t>(t.second) * aw, t.weight,
                      aw);
        }
    }
}

void Scaler::fillBorders(std::uint32_t *out, std::ptrdiff_t pitch, std::uint32_t border) const {
    for (int y = 0; y < outH_; ++y) {
        std::uint32_t *row = rowAt(out, pitch, y);
        if (y < area_.y || y >= area_.y + area_.h) {
            std::fill(row, row + outW_, border);
        } else {
            std::fill(row, row + area_.x, border);
            std::fill(row + area_.x + area_.w, row + outW_, border);
        }
    }
}

} // namespace host::sdl
