// The window's own scaler: per-column and per-row taps made once per size, each source row
// that the output takes scaled across once a picture, and each output row a copy of one such
// row or a blend of two.
#include <host/sdl/scaler.h>

#include <algorithm>
#include <cstring>
#include <iterator>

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

// A row of `n` source pixels, each `Times` times over: the common case of a whole multiple
// across, its stores unrolled.
template <int Times>
void copies(const std::uint8_t *src, const std::uint32_t *lut, std::uint32_t *wide, int n) {
    for (int x = 0; x < n; ++x, wide += Times) {
        const std::uint32_t v = lut[src[x]];
        for (int k = 0; k < Times; ++k) wide[k] = v;
    }
}

using Copies = void (*)(const std::uint8_t *, const std::uint32_t *, std::uint32_t *, int);
constexpr Copies kCopies[] = {nullptr,   copies<1>, copies<2>, copies<3>, copies<4>,
                              copies<5>, copies<6>, copies<7>, copies<8>};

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
// pixels; less 1/2, its integer portion is the enlarged pixel on the left and its fraction the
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
    runs_.clear();
    blends_.clear();
    for (int x = 0; x < area_.w; ++x) {
        const Tap &t = columns_[static_cast<std::size_t>(x)];
        if (t.weight != 0)
            blends_.push_back({x, t.first, t.second, t.weight});
        else if (!runs_.empty() && runs_.back().source == t.first)
            ++runs_.back().count;
        else
            runs_.push_back({t.first, x, 1});
    }
    const bool wholeAcross = blends_.empty() && area_.w == srcW * timesX_;
    copies_ =
        wholeAcross && timesX_ < static_cast<int>(std::size(kCopies)) ? kCopies[timesX_] : nullptr;
    wide_.assign(2 * static_cast<std::size_t>(area_.w), 0);
}

// A source row's columns into `wide`. Everything the loops read is held locally: a store
// through `wide` might otherwise be taken to change the scaler's own fields.
void Scaler::across(const std::uint8_t *pixels, const std::uint32_t *lut, int row,
                    std::uint32_t *wide) const {
    const std::uint8_t *src = pixels + static_cast<std::ptrdiff_t>(row) * srcW_;
    if (copies_) {
        copies_(src, lut, wide, srcW_);
        return;
    }
    for (const Run *r = runs_.data(), *end = r + runs_.size(); r != end; ++r) {
        const std::uint32_t v = lut[src[r->source]];
        std::uint32_t *w = wide + r->start;
        for (int k = 0, n = r->count; k < n; ++k) w[k] = v;
    }
    for (const Blend *b = blends_.data(), *end = b + blends_.size(); b != end; ++b)
        wide[b->at] =
            blend(lut[src[b->first]], lut[src[b->second]], static_cast<std::uint32_t>(b->weight));
}

// The output rows go down the picture, and so do the source rows they take: each source row
// is scaled across once, into whichever of two rows does not hold the other one the output
// row takes.
void Scaler::scale(const std::uint8_t *pixels, const std::uint32_t *lut, std::uint32_t *out,
                   std::ptrdiff_t pitch) {
    const int aw = area_.w;
    std::uint32_t *wide[2] = {wide_.data(), wide_.data() + aw};
    int held[2] = {-1, -1};
    auto take = [&](int row, int keep) {
        for (int i = 0; i < 2; ++i)
            if (held[i] == row) return i;
        const int i = held[0] == keep ? 1 : 0;
        across(pixels, lut, row, wide[i]);
        held[i] = row;
        return i;
    };
    std::uint32_t *first = rowAt(out, pitch, area_.y) + area_.x;
    for (int y = 0; y < area_.h; ++y) {
        std::uint32_t *row = rowAt(first, pitch, y);
        const Tap &t = rows_[static_cast<std::size_t>(y)];
        const int a = take(t.first, -1);
        if (t.weight == 0) {
            std::memcpy(row, wide[a], static_cast<std::size_t>(aw) * sizeof *row);
        } else {
            const int b = take(t.second, t.first);
            blendRows(row, wide[a], wide[b], t.weight, aw);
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
