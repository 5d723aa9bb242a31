// Median cut and the mapping of pixels to a palette's entries.
#include "quantize.h"

#include "colours.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace ruxtool {
namespace {

std::uint8_t level(const formats::Rgb &c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

struct Side {
    int channel = 0;
    int length = 0;
};

// A box of the cut: colours [begin, end) of the list, its longest side and its pixels.
struct Box {
    std::size_t begin = 0, end = 0;
    Side side;
    std::size_t pixels = 0;
};

// The colours' longest side: the channel whose levels spread the most (ties to red, then
// green).
Side longestSide(std::span<const ColourCount> colours) {
    Side best;
    for (int ch = 0; ch < 3; ++ch) {
        int lo = 255, hi = 0;
        for (const ColourCount &c : colours) {
            lo = std::min<int>(lo, level(c.colour, ch));
            hi = std::max<int>(hi, level(c.colour, ch));
        }
        if (hi - lo > best.length) best = {ch, hi - lo};
    }
    return best;
}

std::size_t pixelsOf(std::span<const ColourCount> colours) {
    std::size_t n = 0;
    for (const ColourCount &c : colours) n += c.pixels;
    return n;
}

Box boxOf(std::span<const ColourCount> all, std::size_t begin, std::size_t end) {
    const std::span<const ColourCount> in = all.subspan(begin, end - begin);
    return {begin, end, longestSide(in), pixelsOf(in)};
}

formats::Rgb meanOf(std::span<const ColourCount> colours) {
    std::array<std::uint64_t, 3> sum{};
    std::uint64_t n = 0;
    for (const ColourCount &c : colours) {
        for (int ch = 0; ch < 3; ++ch)
            sum[std::size_t(ch)] += std::uint64_t{level(c.colour, ch)} * c.pixels;
        n += c.pixels;
    }
    if (n == 0) return colours.front().colour;
    const auto mean = [&](int ch) {
        return static_cast<std::uint8_t>((sum[std::size_t(ch)] + n / 2) / n);
    };
    return {mean(0), mean(1), mean(2)};
}

int distance(const formats::Rgb &a, const formats::Rgb &b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The nearest entry in eight-bit levels to a colour that may lie between levels.
std::size_t nearestEight(std::span<const std::array<float, 3>> table, const float *c) {
    std::size_t best = 0;
    float bestDistance = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const float dr = table[i][0] - c[0], dg = table[i][1] - c[1], db = table[i][2] - c[2];
        const float d = dr * dr + dg * dg + db * db;
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::uint8_t> dithered(std::span<const std::uint8_t> rgba, int width, int height,
                                   std::span<const formats::Rgb> palette) {
    std::vector<std::array<float, 3>> table;
    for (const formats::Rgb &c : palette)
        table.push_back({float(formats::eightBitLevel(c.r)), float(formats::eightBitLevel(c.g)),
                         float(formats::eightBitLevel(c.b))});
    const auto w = static_cast<std::size_t>(width);
    // The error carried to this row and the next, a column of margin on each side.
    std::vector<float> here(3 * (w + 2), 0.0f), below(3 * (w + 2), 0.0f);
    std::vector<std::uint8_t> out(w * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t *p = &rgba[4 * (y * w + x)];
            float *e = &here[3 * (x + 1)];
            float want[3];
            for (int ch = 0; ch < 3; ++ch)
                want[ch] = std::clamp(float(p[ch]) + e[ch], 0.0f, 255.0f);
            const std::size_t entry = nearestEight(table, want);
            out[y * w + x] = static_cast<std::uint8_t>(entry);
            for (std::size_t ch = 0; ch < 3; ++ch) {
                const float err = want[ch] - table[entry][ch];
                here[3 * (x + 2) + ch] += err * 7 / 16;
                below[3 * x + ch] += err * 3 / 16;
                below[3 * (x + 1) + ch] += err * 5 / 16;
                below[3 * (x + 2) + ch] += err * 1 / 16;
            }
        }
        here.swap(below);
        std::fill(below.begin(), below.end(), 0.0f);
    }
    return out;
}

} // namespace

std::vector<ColourCount> countColours(std::span<const std::uint8_t> rgba, bool opaqueOnly) {
    std::vector<ColourCount> out;
    std::unordered_map<std::uint32_t, std::size_t> at; // six-bit colour -> place in `out`
    for (std::size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        if (opaqueOnly && rgba[i + 3] < 128) continue;
        const formats::Rgb c = sixBit({rgba[i], rgba[i + 1], rgba[i + 2]});
        const std::uint32_t key = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        auto [it, added] = at.emplace(key, out.size());
        if (added) out.push_back({c, 0});
        ++out[it->second].pixels;
    }
    return out;
}

std::vector<formats::Rgb> medianCut(std::vector<ColourCount> colours, std::size_t most) {
    std::vector<formats::Rgb> out;
    if (colours.size() <= most) {
        for (const ColourCount &c : colours) out.push_back(c.colour);
        return out;
    }
    std::vector<Box> boxes = {boxOf(colours, 0, colours.size())};
    while (boxes.size() < most) {
        std::size_t pick = boxes.size();
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            const Box &x = boxes[b];
            if (x.end - x.begin < 2) continue;
            if (pick == boxes.size() || x.side.length > boxes[pick].side.length ||
                (x.side.length == boxes[pick].side.length && x.pixels > boxes[pick].pixels))
                pick = b;
        }
        if (pick == boxes.size()) break; // every box is one colour
        const Box box = boxes[pick];
        const int ch = box.side.channel;
        // Distinct colours, so ordering by the side and then by every level is total.
        std::sort(colours.begin() + long(box.begin), colours.begin() + long(box.end),
                  [ch](const ColourCount &a, const ColourCount &b) {
                      const auto key = [ch](const formats::Rgb &c) {
                          return std::array<int, 4>{level(c, ch), c.r, c.g, c.b};
                      };
                      return key(a.colour) < key(b.colour);
                  });
        // The colour at which more than half the box's pixels would be reached starts the
        // upper box, moved to the nearest place where the side's level changes, so that
        // the boxes do not overlap; each box keeps at least one colour.
        std::size_t median = box.begin, seen = 0;
        while (median < box.end - 1 && 2 * (seen + colours[median].pixels) <= box.pixels)
            seen += colours[median++].pixels;
        const auto splits = [&](std::size_t at) {
            return at > box.begin && at < box.end &&
                   level(colours[at - 1].colour, ch) != level(colours[at].colour, ch);
        };
        std::size_t cut = 0; // never a place that splits: that lies after the box's first
        for (std::size_t d = 0; cut == 0; ++d) {
            if (median >= d && splits(median - d))
                cut = median - d;
            else if (splits(median + d))
                cut = median + d;
        }
        boxes[pick] = boxOf(colours, box.begin, cut);
        boxes.insert(boxes.begin() + long(pick) + 1, boxOf(colours, cut, box.end));
    }
    for (const Box &b : boxes)
        out.push_back(
            meanOf(std::span<const ColourCount>(colours.data() + b.begin, b.end - b.begin)));
    return out;
}

std::vector<std::uint8_t> mapPixels(std::span<const std::uint8_t> rgba, int width, int height,
                                    std::span<const formats::Rgb> palette, bool dither) {
    if (dither) return dithered(rgba, width, height, palette);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) *
                                  static_cast<std::size_t>(height));
    std::unordered_map<std::uint32_t, std::uint8_t> chosen; // each colour looked up once
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t *p = &rgba[4 * i];
        const std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        auto it = chosen.find(key);
        if (it == chosen.end()) {
            const formats::Rgb c = sixBit({p[0], p[1], p[2]});
            std::size_t best = 0;
            for (std::size_t e = 1; e < palette.size(); ++e)
                if (distance(palette[e], c) < distance(palette[best], c)) best = e;
            it = chosen.emplace(key, static_cast<std::uint8_t>(best)).first;
        }
        out[i] = it->second;
    }
    return out;
}

} // namespace ruxtool
