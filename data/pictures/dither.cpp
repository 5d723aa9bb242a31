// Two-colour ordered dithering: the nearest entry, and the partner whose blend with it
// best matches the wanted colour; the blend ratio is compared with the threshold matrix.
#include "dither.h"

#include <algorithm>
#include <limits>

namespace pictures {
namespace {

// Differences weighted roughly by how strongly the eye sees each primary.
double distance2(Colour a, Colour b) {
    const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3.0 * dr * dr + 4.0 * dg * dg + 2.0 * db * db;
}

Threshold fromRanks(int w, int h, const std::vector<int> &ranks) {
    Threshold t;
    t.width = w;
    t.height = h;
    for (int r : ranks) t.levels.push_back((r + 0.5) / (w * h));
    return t;
}

// The recursive growth of an ordered matrix: M(2n) = [4M, 4M+2; 4M+3, 4M+1].
std::vector<int> grow(const std::vector<int> &m, int n) {
    std::vector<int> out(static_cast<std::size_t>(4 * n * n));
    static constexpr int kAdd[2][2] = {{0, 2}, {3, 1}};
    for (int y = 0; y < 2 * n; ++y)
        for (int x = 0; x < 2 * n; ++x)
            out[y * 2 * n + x] = 4 * m[(y % n) * n + (x % n)] + kAdd[y / n][x / n];
    return out;
}

} // namespace

Threshold bayer8() {
    std::vector<int> m = {0};
    for (int n = 1; n < 8; n *= 2) m = grow(m, n);
    return fromRanks(8, 8, m);
}

Threshold ordered6() {
    return fromRanks(6, 6, grow({0, 7, 3, 6, 5, 2, 4, 1, 8}, 3));
}

std::vector<int> entryRange(int first, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(first + i);
    return v;
}

std::vector<int> joinRanges(std::initializer_list<std::vector<int>> ranges) {
    std::vector<int> v;
    for (const auto &r : ranges) v.insert(v.end(), r.begin(), r.end());
    return v;
}

Ditherer::Ditherer(const Palette &pal, std::vector<int> entries, Threshold threshold)
    : entries_(std::move(entries)), threshold_(std::move(threshold)) {
    for (int e : entries_)
        colours_.push_back({double(pal[e].r), double(pal[e].g), double(pal[e].b)});
}

std::uint8_t Ditherer::pick(Colour c, int x, int y) const {
    std::size_t best = 0;
    double bestD = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        const double d = distance2(c, colours_[i]);
        if (d < bestD) bestD = d, best = i;
    }
    // The partner: the blend along the line from the nearest entry that lands closest to the
    // wanted colour, with a charge for mixing far-apart entries, which looks grainy.
    const Colour a = colours_[best];
    std::size_t partner = best;
    double partnerRatio = 0.0, partnerCost = bestD;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        if (i == best) continue;
        const Colour b = colours_[i];
        const Colour ab = {b.r - a.r, b.g - a.g, b.b - a.b};
        const double len2 = distance2(b, a);
        if (len2 <= 0.0) continue;
        const double dot =
            3.0 * (c.r - a.r) * ab.r + 4.0 * (c.g - a.g) * ab.g + 2.0 * (c.b - a.b) * ab.b;
        const double u = std::clamp(dot / len2, 0.0, 1.0);
        const Colour mix = {a.r + ab.r * u, a.g + ab.g * u, a.b + ab.b * u};
        const double cost = distance2(c, mix) + 0.15 * u * (1.0 - u) * len2;
        if (cost < partnerCost) partnerCost = cost, partner = i, partnerRatio = u;
    }
    const std::size_t chosen = partnerRatio > threshold_.at(x, y) ? partner : best;
    return static_cast<std::uint8_t>(entries_[chosen]);
}

} // namespace pictures
