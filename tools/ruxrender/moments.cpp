// Positions, credit changes and the contact sheet of a preview. Which credits a picture
// shows is read from the credits table: an entry is drawn in rows 0 to CreditRows - 1 of
// its pattern.
#include "moments.h"

#include <CREDITS.H>
#include <modex/modex_state.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace ruxrender {
namespace {

// A whole decimal number of at most three digits from `text`'s `from` to `to`.
std::optional<int> smallNumber(const std::string &text, std::size_t from, std::size_t to) {
    if (to <= from || to - from > 3) return std::nullopt;
    int n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// The entries of the credits table drawn at `p`, in the table's order.
std::vector<int> creditsDrawnAt(Position p) {
    std::vector<int> drawn;
    for (int i = 0; i < static_cast<int>(std::size(Credits)); ++i)
        if (Credits[i].Pattern == p.pattern && p.row >= 0 && p.row < CreditRows) drawn.push_back(i);
    return drawn;
}

constexpr int kColumns = 4;    // pictures in a row of the sheet
constexpr int kGap = 4;        // pixels between pictures and around them
constexpr int kLineChars = 40; // characters of the font across a picture
constexpr int kLineHeight = 10;
constexpr std::uint8_t kBackground = 40, kInk = 255;

// `words` broken into lines of at most kLineChars characters, at the spaces (a longer word
// is cut where it is drawn).
std::vector<std::string> wrapped(const std::string &words) {
    std::vector<std::string> lines(1);
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        if (!lines.back().empty() &&
            lines.back().size() + 1 + word.size() > static_cast<std::size_t>(kLineChars))
            lines.emplace_back();
        lines.back() += (lines.back().empty() ? "" : " ") + word;
    }
    return lines;
}

// The label of a shot: its frame and position, then its change.
std::vector<std::string> labelOf(const Shot &s) {
    std::vector<std::string> lines = {"frame " + std::to_string(s.change.frame) + ", " +
                                      positionText(s.change.at)};
    for (std::string &l : wrapped(changeText(s.change))) lines.push_back(std::move(l));
    return lines;
}

void drawText(formats::RgbImage &sheet, int x, int y, const std::string &text) {
    for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(kLineChars); ++i) {
        const auto &glyph = modex::glyph(static_cast<unsigned char>(text[i]));
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (glyph[gy] & (0x80 >> gx)) {
                    const std::size_t at = (static_cast<std::size_t>(y + gy) * sheet.width + x +
                                            static_cast<int>(i) * 8 + gx) *
                                           3;
                    std::fill_n(sheet.rgb.begin() + static_cast<std::ptrdiff_t>(at), 3, kInk);
                }
    }
}

} // namespace

std::optional<Position> parsePosition(const std::string &text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto pattern = smallNumber(text, 0, colon);
    const auto row = smallNumber(text, colon + 1, text.size());
    if (!pattern || !row || *pattern > kLastPattern || *row > kLastRow) return std::nullopt;
    return Position{*pattern, *row};
}

std::string positionFault(const std::string &text) {
    if (parsePosition(text)) return "";
    return "\"" + text + "\" is not a position PATTERN:ROW (a pattern of 0 to " +
           std::to_string(kLastPattern) + ", a row of 0 to " + std::to_string(kLastRow) + ")";
}

std::string positionText(Position p) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", p.pattern, p.row);
    return text;
}

Position DrawnPositions::see(Position now) {
    const Position drawn = before_.pattern < 0 ? now : before_;
    before_ = now;
    return drawn;
}

std::string changeText(const CreditChange &change) {
    std::string text;
    for (const auto &[sign, entries] : {std::pair{'+', &change.came}, {'-', &change.went}})
        for (int i : *entries)
            text += (text.empty() ? "" : " ") + (sign + std::string(Credits[i].File));
    return text;
}

std::optional<CreditChange> CreditWatch::see(std::int64_t frame, Position drawn) {
    std::vector<int> now = creditsDrawnAt(drawn);
    if (now == shown_) return std::nullopt;
    CreditChange change{frame, drawn, {}, {}};
    std::set_difference(now.begin(), now.end(), shown_.begin(), shown_.end(),
                        std::back_inserter(change.came));
    std::set_difference(shown_.begin(), shown_.end(), now.begin(), now.end(),
                        std::back_inserter(change.went));
    shown_ = std::move(now);
    return change;
}

formats::RgbImage contactSheet(const std::vector<Shot> &shots) {
    std::size_t lines = 0;
    for (const Shot &s : shots) lines = std::max(lines, labelOf(s).size());
    const int columns = std::clamp(static_cast<int>(shots.size()), 1, kColumns);
    const int rows = std::max(1, (static_cast<int>(shots.size()) + columns - 1) / columns);
    const int cellWidth = modex::kWidth + kGap;
    const int cellHeight = modex::kHeight + static_cast<int>(lines) * kLineHeight + kGap + 2;
    formats::RgbImage sheet;
    sheet.width = kGap + columns * cellWidth;
    sheet.height = kGap + rows * cellHeight;
    sheet.rgb.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, kBackground);
    for (std::size_t k = 0; k < shots.size(); ++k) {
        const int x = kGap + static_cast<int>(k) % columns * cellWidth;
        const int y = kGap + static_cast<int>(k) / columns * cellHeight;
        const std::size_t rowBytes = static_cast<std::size_t>(modex::kWidth) * 3;
        for (int py = 0; py < modex::kHeight; ++py)
            std::copy_n(shots[k].rgb.begin() + static_cast<std::ptrdiff_t>(py * rowBytes), rowBytes,
                        sheet.rgb.begin() +
                            static_cast<std::ptrdiff_t>(
                                (static_cast<std::size_t>(y + py) * sheet.width + x) * 3));
        int ty = y + modex::kHeight + 2;
        for (const std::string &line : labelOf(shots[k])) {
            drawText(sheet, x, ty, line);
            ty += kLineHeight;
        }
    }
    return sheet;
}

} // namespace ruxrender
