// Each picture is read by the strict sprite reader, then held to what the show does with it:
// the sky and the water to the rows and columns they are drawn in, the credits to their
// places in the intro's credits table. A credit is drawn in rows 0-42 of its pattern and
// never erased; it goes only where later frames draw over it: the sky's rows and the water's
// (columns 0-318), and the text area cleared in every frame of pattern 4 (x 5-315, y 150-199;
// the later clears lie inside it).
#include "check.h"

#include "module_check.h"

#include <CREDITS.H>

#include <formats/file.h>
#include <formats/palette.h>
#include <formats/sprite.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace ruxtool {
namespace {

namespace fs = std::filesystem;

constexpr int kSkyTop = 33, kSkyRows = 82 - 33, kSkyMinWidth = 318, kSkyWidth = 320;
constexpr int kWaterTop = 82, kWaterWidth = 320, kWaterRows = 150 - 82, kPhaseRows = 100;
constexpr int kClipColumns = 319, kClipRows = 192; // Draw's clip area: columns 0-318, rows 0-191
constexpr int kClearLeft = 5, kClearRight = 315, kClearTop = 150, kClearBottom = 199;
constexpr std::size_t kBlanked = 294; // the pixels of Duvan's picture the intro blanks
constexpr std::size_t kPixelsAt = sizeof(formats::SpriteHeader);
constexpr std::size_t kSizeXAt = offsetof(formats::SpriteHeader, sizeX);
constexpr std::size_t kSizeYAt = offsetof(formats::SpriteHeader, sizeY);

std::string at(std::size_t offset, const std::string &what) {
    return "offset " + std::to_string(offset) + ": " + what;
}

std::string point(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// A picture file: its sprite when the reader takes it, otherwise why not.
struct Picture {
    std::optional<formats::Sprite> sprite;
    std::string fault;
};

Picture readPicture(const fs::path &path) {
    if (!fs::exists(path))
        return {std::nullopt,
                "missing, so the intro stops at start-up with \"Error Opening Sprite File for "
                "read!\""};
    const auto bytes = formats::readFile(path.string());
    if (!bytes) return {std::nullopt, "cannot be read"};
    auto read = formats::readSprite(*bytes);
    if (!read) return {std::nullopt, at(read.fault().offset, read.fault().what)};
    return {std::move(read.value()), ""};
}

std::string skyFault(const formats::Sprite &s) {
    if (s.sizeX > kSkyWidth)
        return at(kSizeXAt, "SizeX " + std::to_string(s.sizeX) + " is wider than the " +
                                std::to_string(kSkyWidth) + " columns the sky scrolls through");
    if (s.sizeX < kSkyMinWidth)
        return at(kSizeXAt, "SizeX " + std::to_string(s.sizeX) +
                                " leaves a gap between the sky's two copies, drawn 318 columns "
                                "apart (at least 318)");
    if (s.sizeY > kSkyRows)
        return at(kSizeYAt, "SizeY " + std::to_string(s.sizeY) +
                                " reaches below row 81, under the water from row 82 (at most " +
                                std::to_string(kSkyRows) + ")");
    const auto zero = std::find(s.pixels.begin(), s.pixels.end(), 0);
    if (zero != s.pixels.end()) {
        const auto i = static_cast<std::size_t>(zero - s.pixels.begin());
        return at(kPixelsAt + i, "colour 0 at " + point(int(i % s.sizeX), int(i / s.sizeX)) +
                                     ": the sky is drawn with colour 0 transparent, so older "
                                     "frames show through it");
    }
    return "";
}

std::string waterFault(const formats::Sprite &s) {
    if (s.sizeX != kWaterWidth)
        return at(kSizeXAt,
                  "SizeX " + std::to_string(s.sizeX) + ": the water is read in rows of 320 pixels");
    if (s.sizeY > kWaterRows)
        return at(kSizeYAt, "SizeY " + std::to_string(s.sizeY) +
                                " reaches row 150, where the quotation stands (at most " +
                                std::to_string(kWaterRows) + ")");
    return "";
}

// The screen's pixels that the frames after a credit draw over again, for the columns 0-318 a
// credit can reach. (A sky with transparent pixels would not, but that is a fault of the sky
// of its own.)
struct Redrawn {
    int skyRows = 0, waterRows = 0;

    bool at(int x, int y) const {
        if (x >= kClearLeft && x <= kClearRight && y >= kClearTop && y <= kClearBottom) return true;
        if (y >= kSkyTop && y < std::min(kSkyTop + skyRows, kClipRows)) return true;
        return y >= kWaterTop && y < kWaterTop + std::min(waterRows, kPhaseRows);
    }
};

bool isHeading(std::size_t i) {
    return i == 0 || Credits[i - 1].Pattern != Credits[i].Pattern;
}

// What is wrong with credit picture `s` in the places where the table draws `file`.
std::string creditFault(const std::string &file, const formats::Sprite &s,
                        const std::optional<Redrawn> &redrawn) {
    if (s.sizeX > kClipColumns)
        return at(kSizeXAt, "SizeX " + std::to_string(s.sizeX) + " is wider than the " +
                                std::to_string(kClipColumns) + " columns a credit is drawn in");
    const std::size_t skip = file == "vorlan.spr" ? kBlanked : 0;
    for (std::size_t i = 0; i < std::size(Credits); ++i) {
        const CreditType &c = Credits[i];
        if (file != c.File) continue;
        if (c.Y + s.sizeY > kClipRows)
            return at(kSizeYAt, "SizeY " + std::to_string(s.sizeY) +
                                    " reaches below row 191 from row " + std::to_string(c.Y) +
                                    " (at most " + std::to_string(kClipRows - c.Y) + ")");
        const int left = (320 - s.sizeX) / 2;
        for (std::size_t k = skip; k < s.pixels.size(); ++k) {
            const int colour = s.pixels[k];
            const int x = int(k % std::size_t(s.sizeX)), y = int(k / std::size_t(s.sizeX));
            if (isHeading(i) && colour > 1)
                return at(kPixelsAt + k,
                          "colour " + std::to_string(colour) + " at " + point(x, y) +
                              ": a heading is drawn in colour 1 alone, which the show sets and "
                              "dims");
            if (colour && redrawn && !redrawn->at(left + x, c.Y + y))
                return at(kPixelsAt + k, "pixel " + point(x, y) + " stays on screen at " +
                                             point(left + x, c.Y + y) + " after pattern " +
                                             std::to_string(c.Pattern) +
                                             ": no later frame draws there");
        }
    }
    return "";
}

std::string paletteFault(const fs::path &path) {
    if (!fs::exists(path)) return "missing, so every colour it would set stays black";
    const auto bytes = formats::readFile(path.string());
    if (!bytes) return "cannot be read";
    const auto read = formats::readPalette(*bytes);
    return read ? "" : at(read.fault().offset, read.fault().what);
}

std::string musicFault(const fs::path &path) {
    if (!fs::exists(path))
        return "missing, so the show runs without music and never ends by itself";
    const auto bytes = formats::readFile(path.string());
    if (!bytes) return "cannot be read";
    return moduleFault(*bytes).value_or("");
}

} // namespace

std::vector<Verdict> checkDataFolder(const std::string &dir) {
    const fs::path folder(dir);
    std::vector<Verdict> out;
    out.push_back({"intro2.pal", paletteFault(folder / "intro2.pal")});

    const Picture sky = readPicture(folder / "sky.spr");
    const Picture water = readPicture(folder / "iwater.spr");
    out.push_back({"sky.spr", sky.sprite ? skyFault(*sky.sprite) : sky.fault});
    out.push_back({"iwater.spr", water.sprite ? waterFault(*water.sprite) : water.fault});
    // Without both, where a credit stays behind is not known.
    std::optional<Redrawn> redrawn;
    if (sky.sprite && water.sprite) redrawn = Redrawn{sky.sprite->sizeY, water.sprite->sizeY};

    for (const CreditType &c : Credits) {
        const std::string file = c.File;
        if (std::any_of(out.begin(), out.end(), [&](const Verdict &v) { return v.file == file; }))
            continue;
        const Picture p = readPicture(folder / file);
        out.push_back({file, p.sprite ? creditFault(file, *p.sprite, redrawn) : p.fault});
    }
    out.push_back({"ruxintro.amf", musicFault(folder / "ruxintro.amf")});
    return out;
}

int check(const std::string &dir) {
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "ruxtool: %s: not a folder\n", dir.c_str());
        return 2;
    }
    bool ok = true;
    for (const Verdict &v : checkDataFolder(dir)) {
        std::printf("%s: %s\n", v.file.c_str(), v.fault.empty() ? "OK" : v.fault.c_str());
        ok = ok && v.fault.empty();
    }
    return ok ? 0 : 1;
}

} // namespace ruxtool
