// Glyphs are polylines on a grid four units wide (five for M and W) and six high, y down.
// A pixel belongs to a letter when its centre lies within the pen, an octagon, of a stroke.
#include "lettering.h"

#include "dither.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace pictures {
namespace {

struct Point {
    double x, y;
};
using Stroke = std::vector<Point>;
struct Glyph {
    double width; // in grid units
    std::vector<Stroke> strokes;
};

const std::map<char, Glyph> &glyphs() {
    static const std::map<char, Glyph> table = {
        {'A', {4, {{{0, 6}, {0, 1.5}, {1.5, 0}, {2.5, 0}, {4, 1.5}, {4, 6}}, {{0, 4}, {4, 4}}}}},
        {'B',
         {4,
          {{{0, 3},
            {3, 3},
            {3.7, 2.3},
            {3.7, 0.7},
            {3, 0},
            {0, 0},
            {0, 6},
            {3, 6},
            {4, 5},
            {4, 4},
            {3, 3}}}}},
        {'C', {4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}}}}},
        {'D', {4, {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}}},
        {'E', {4, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}}},
        {'F', {4, {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}}},
        {'G', {4, {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}, {4, 3}, {2.5, 3}}}}},
        {'H', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}}},
        {'I', {0, {{{0, 0}, {0, 6}}}}},
        {'J', {4, {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}}},
        {'K', {4, {{{0, 0}, {0, 6}}, {{4, 0}, {1, 3}, {4, 6}}, {{0, 3}, {1, 3}}}}},
        {'L', {4, {{{0, 0}, {0, 6}, {4, 6}}}}},
        {'M', {5, {{{0, 6}, {0, 0}, {2.5, 2.5}, {5, 0}, {5, 6}}}}},
        {'N', {4, {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}}},
        {'O', {4, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}}},
        {'P', {4, {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.5}, {3, 3.5}, {0, 3.5}}}}},
        {'Q',
         {4,
          {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
           {{2.5, 4.5}, {4, 6}}}}},
        {'R',
         {4,
          {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.5}, {3, 3.5}, {0, 3.5}},
           {{2.5, 3.5}, {4, 5}, {4, 6}}}}},
        {'S',
         {4, {{{4, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}}},
        {'T', {4, {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}}},
        {'U', {4, {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}}},
        {'V', {4, {{{0, 0}, {0, 2.5}, {2, 6}, {4, 2.5}, {4, 0}}}}},
        {'W', {5, {{{0, 0}, {0, 6}, {2.5, 3.5}, {5, 6}, {5, 0}}}}},
        {'X', {4, {{{0, 0}, {0, 1}, {4, 5}, {4, 6}}, {{4, 0}, {4, 1}, {0, 5}, {0, 6}}}}},
        {'Y', {4, {{{0, 0}, {0, 1}, {2, 3}, {4, 1}, {4, 0}}, {{2, 3}, {2, 6}}}}},
        {'Z', {4, {{{0, 0}, {4, 0}, {4, 1}, {0, 5}, {0, 6}, {4, 6}}}}},
    };
    return table;
}

// How a line of letters is drawn: pixels per grid unit across and down, the pen's width
// and the gap between letters in pixels, and how square the pen's corners are (from 1.41,
// a regular octagon, to 2, a square).
struct Face {
    int sx, sy, pen, tracking;
    double corner = 1.55;
};

// A picture-sized field of letter pixels.
struct Mask {
    int width = 0, height = 0;
    std::vector<char> on;
    Mask(int w, int h) : width(w), height(h), on(static_cast<std::size_t>(w) * h, 0) {}
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[std::size_t(y) * width + x];
    }
    void set(int x, int y, bool v = true) {
        if (x >= 0 && y >= 0 && x < width && y < height) on[std::size_t(y) * width + x] = v;
    }
};

// The pen: a square with its corners cut off along the diagonals.
double penNorm(double x, double y, double corner) {
    x = std::fabs(x), y = std::fabs(y);
    return std::max({x, y, (x + y) / corner});
}

void drawSegment(Mask &m, Point a, Point b, double r, double corner) {
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // The pen's norm along the segment is convex: a ternary search finds its least.
            double lo = 0.0, hi = 1.0;
            auto f = [&](double t) {
                return penNorm(px - (a.x + (b.x - a.x) * t), py - (a.y + (b.y - a.y) * t), corner);
            };
            for (int i = 0; i < 40; ++i) {
                const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                if (f(m1) < f(m2))
                    hi = m2;
                else
                    lo = m1;
            }
            if (f((lo + hi) / 2) < r - 1e-9) m.set(x, y);
        }
}

int glyphPixels(const Glyph &g, const Face &f) {
    return static_cast<int>(std::lround(g.width * f.sx)) + f.pen;
}

// The width in pixels of `text` set in face `f`.
int textWidth(const std::string &text, const Face &f) {
    int w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i) w += f.tracking;
        const auto it = glyphs().find(text[i]);
        w += it == glyphs().end() ? 2 * f.sx : glyphPixels(it->second, f);
    }
    return w;
}

// The height in pixels of a line set in face `f`.
int textHeight(const Face &f) {
    return 6 * f.sy + f.pen;
}

// Sets `text` in face `f` with its top-left corner at (x, y).
void drawText(Mask &m, const std::string &text, const Face &f, int x, int y) {
    // Strokes run half a pen in from the letter's edge: on pixel centres for an odd pen,
    // between them for an even one, so every stroke is exactly `pen` pixels wide.
    const double r = f.pen / 2.0;
    for (char ch : text) {
        const auto it = glyphs().find(ch);
        if (it == glyphs().end()) {
            x += 2 * f.sx + f.tracking;
            continue;
        }
        for (const Stroke &s : it->second.strokes)
            for (std::size_t i = 0; i + 1 < s.size(); ++i)
                drawSegment(m, {x + r + s[i].x * f.sx, y + r + s[i].y * f.sy},
                            {x + r + s[i + 1].x * f.sx, y + r + s[i + 1].y * f.sy}, r, f.corner);
        x += glyphPixels(it->second, f) + f.tracking;
    }
}

Picture solid(const Mask &m, std::uint8_t colour) {
    Picture pic(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.at(x, y)) pic.at(x, y) = colour;
    return pic;
}

const Face kHeadingFace = {3, 3, 5, 4};
const Face kNameFace = {4, 3, 6, 5};
const Face kStudioFace = {9, 7, 10, 8, 1.8};
const Face kArticleFace = {2, 2, 4, 0};
constexpr int kHeadingTop = 2;

} // namespace

Picture makeHeading(const std::string &text) {
    Mask m(textWidth(text, kHeadingFace), kHeadingTop + textHeight(kHeadingFace));
    drawText(m, text, kHeadingFace, 0, kHeadingTop);
    return solid(m, kHeadingColor);
}

std::string studioWords() {
    return std::string(kStudioWords.article) + " " + kStudioWords.name + " " + kStudioWords.line;
}

Picture makeStudioLine() {
    // The article between two rules, the name large, the line spread to the width of the
    // rules.
    const auto &[article, name, text] = kStudioWords;
    const int bigW = textWidth(name, kStudioFace), bigH = textHeight(kStudioFace);
    Face line = kHeadingFace;
    const int plain = textWidth(text, line);
    const int width = std::max(bigW + 48, plain);
    line.tracking += (width - plain) / 9;
    const int lineW = textWidth(text, line);
    constexpr int kGap = 4;
    const int aH = textHeight(kArticleFace), bigY = aH + kGap, lineY = bigY + bigH + kGap;
    Mask m(std::max(width, lineW), lineY + textHeight(line));
    const int mid = m.width / 2, aW = textWidth(article, kArticleFace);
    drawText(m, article, kArticleFace, mid - aW / 2, 0);
    for (int y = aH / 2 - 1; y < aH / 2 + 2; ++y)
        for (int x = 0; x < m.width; ++x)
            if (std::abs(x - mid) > aW / 2 + 8) m.set(x, y);
    drawText(m, name, kStudioFace, mid - bigW / 2, bigY);
    // Speed lines: the big letters' foot is cut by gaps that widen downwards, letting the
    // sky and the sea show through.
    for (const auto &[at, rows] : {std::pair{0.74, 1}, {0.84, 2}, {0.93, 2}}) {
        const int y0 = bigY + static_cast<int>(std::lround(at * bigH));
        for (int y = y0; y < y0 + rows; ++y)
            for (int x = 0; x < m.width; ++x) m.set(x, y, false);
    }
    drawText(m, text, line, (m.width - lineW) / 2, lineY);
    return solid(m, kHeadingColor);
}

Picture makeName(const Palette &pal, const std::string &text, int topBlank) {
    constexpr int kOutline = 1, kShadow = 2;
    const int left = kOutline, top = topBlank + kOutline;
    const int textW = textWidth(text, kNameFace), textH = textHeight(kNameFace);
    Mask m(textW + 2 * kOutline + kShadow, top + textH + kOutline + kShadow);
    drawText(m, text, kNameFace, left, top);

    const Ditherer dither(pal, entryRange(kWarmFirst + 2, kWarmCount - 2), bayer8());
    const std::uint8_t outline = kWarmFirst + 1, shadow = kWarmFirst;
    Picture pic(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            if (m.at(x, y)) {
                // Polished gold: pale at the top, deepening to a sharp horizon line just
                // below the middle, then warm orange rising again towards the foot.
                const double t = (y - top + 0.5) / textH;
                Colour c;
                if (t < 0.55) {
                    const double u = t / 0.55;
                    c = {63, 62 - 26 * u, 44 - 40 * u};
                } else {
                    const double u = (t - 0.55) / 0.45;
                    c = {46 + 16 * u, 14 + 22 * u, 3 + 4 * u};
                }
                // Bevel: edges facing up and left catch the light, the others fall dark.
                const bool lit = !m.at(x, y - 1) || !m.at(x - 1, y);
                const bool dark = !m.at(x, y + 1) || !m.at(x + 1, y);
                if (lit && !dark) c = {63, std::min(63.0, c.g + 14), std::min(63.0, c.b + 16)};
                if (dark && !lit) c = {c.r * 0.72, c.g * 0.6, c.b * 0.6};
                pic.at(x, y) = dither.pick(c, x, y);
                continue;
            }
            bool near = false;
            for (int dy = -kOutline; dy <= kOutline && !near; ++dy)
                for (int dx = -kOutline; dx <= kOutline && !near; ++dx) near = m.at(x + dx, y + dy);
            if (near) {
                pic.at(x, y) = outline;
                continue;
            }
            for (int dy = 0; dy <= kShadow && !near; ++dy)
                for (int dx = 0; dx <= kShadow && !near; ++dx) near = m.at(x - dx, y - dy);
            if (near) pic.at(x, y) = shadow;
        }
    return pic;
}

} // namespace pictures
