// The music is loaded as the intro's own loader loads it, from memory, and the palette and
// pictures are read from memory too, so the warnings never touch what the show will read.
#include "warnings.h"

#include <amf.h>

#include <formats/file.h>

#include <algorithm>

namespace datacheck {
namespace {

namespace fs = std::filesystem;

const char *const kSilent = "the show runs without music and stays at the quotation until a key";

std::string rows(int first, int last) {
    return first == last ? "row " + std::to_string(first)
                         : "rows " + std::to_string(first) + "-" + std::to_string(last);
}

// The highest colour a picture needs from the palette, or -1: the show sets colours 1 and 3
// itself, and the sky and the credits are drawn with colour 0 transparent.
int neededColour(const std::string &file, const formats::Sprite &s) {
    std::size_t from = blankedPixels(file), to = s.frameBytes();
    // The water's rows past its phase table are not drawn.
    if (file == kWater)
        to = std::size_t(s.sizeX) * std::size_t(std::min<int>(s.sizeY, WaterPhaseRows));
    int high = -1;
    for (std::size_t k = from; k < to && k < s.pixels.size(); ++k) {
        const int c = s.pixels[k];
        if (c == HeadingColour || c == TextColour || (c == ClearColour && file != kWater)) continue;
        high = std::max(high, c);
    }
    return high;
}

void paletteWarnings(const Folder &f, std::vector<Warning> &out) {
    if (!f.hasPalette) {
        out.push_back({kPalette, true, "the colours it would set stay black", true});
        return;
    }
    if (!f.paletteReadable) {
        out.push_back(
            {kPalette, false, "cannot be read: the colours it would set stay black", true});
        return;
    }
    const Palette &p = f.palette;
    if (!p.terminated)
        out.push_back(
            {kPalette, false, "has no terminating record: its colours are read to its end", true});
    if (p.highLevelAt)
        out.push_back({kPalette, false,
                       "has level " + std::to_string(p.highLevel) + " at offset " +
                           std::to_string(*p.highLevelAt) +
                           ", above 63: the display keeps a level's low six bits and shows " +
                           std::to_string(p.highLevel & 63),
                       true});
    int needed = -1;
    std::string by;
    for (const auto &[file, picture] : f.pictures) {
        if (!picture.sprite) continue;
        const int c = neededColour(file, *picture.sprite);
        if (c > needed) {
            needed = c;
            by = file;
        }
    }
    if (needed >= p.coloursSet) {
        const std::string sets =
            p.coloursSet ? "sets colours 0-" + std::to_string(p.coloursSet - 1) + " only"
                         : "sets no colour";
        out.push_back({kPalette, false,
                       sets + ", but " + by + " uses colours up to " + std::to_string(needed) +
                           ": the colours it does not set stay black",
                       false});
    }
}

// A sky or water picture with fewer rows than its place leaves the rest of the place to
// whatever was drawn there before.
void shortWarning(const Folder &f, const std::string &file, const char *what, int top, int place,
                  std::vector<Warning> &out) {
    const Picture &p = f.picture(file);
    if (!p.sprite || p.sprite->sizeY >= place || p.sprite->sizeY < 1) return;
    const int rowsHeld = p.sprite->sizeY;
    out.push_back({file, false,
                   "has " + std::to_string(rowsHeld) + " rows, " +
                       std::to_string(place - rowsHeld) + " fewer than its place, " +
                       rows(top, top + place - 1) + ": the " + what + " never draws " +
                       rows(top + rowsHeld, top + place - 1) +
                       (rowsHeld + 1 == place ? ", which keeps" : ", which keep") +
                       " what was drawn there before",
                   false});
}

void musicWarnings(const Folder &f, std::vector<Warning> &out) {
    if (!f.hasMusic) {
        out.push_back({kMusic, true, kSilent, true});
        return;
    }
    const auto &bytes = f.music;
    MODULE *m = bytes ? ampLoadAMFMemory(bytes->data(), bytes->size(), 0) : nullptr;
    if (!m)
        out.push_back({kMusic, false,
                       "is refused by the music reader (moduleError " +
                           std::to_string(bytes ? moduleError : -2) + "): " + kSilent,
                       true});
    ampFreeModule(m);
}

} // namespace

std::vector<Warning> warnings(const Folder &folder) {
    std::vector<Warning> out;
    paletteWarnings(folder, out);
    shortWarning(folder, kSky, "sky", kSkyTop, kSkyRows, out);
    shortWarning(folder, kWater, "water", kWaterTop, kWaterRows, out);
    for (const std::string &file : creditFiles()) {
        const Picture &p = folder.picture(file);
        if (!p.sprite) continue;
        if (const auto f = creditSizeFault(file, *p.sprite))
            out.push_back({file, false,
                           std::string(f->height ? "is too tall" : "is too wide") +
                               " for its place: " + f->what + "; the show leaves out what lies " +
                               (f->height ? "below" : "beyond"),
                           true});
    }
    musicWarnings(folder, out);
    return out;
}

std::string programLine(const Warning &w, const std::string &dir) {
    if (w.missing) return "warning: no " + w.file + " in " + dir + ": " + w.text;
    return "warning: " + (fs::path(dir) / w.file).string() + " " + w.text;
}

std::vector<std::string> programLines(const std::string &dir) {
    std::vector<std::string> out;
    for (const Warning &w : warnings(readFolder(dir))) out.push_back(programLine(w, dir));
    return out;
}

std::string failedLoadLine(const std::string &file, const std::string &dir) {
    const fs::path full = fs::path(dir) / file;
    const std::string folder = full.parent_path().string();
    return "could not load " + full.filename().string() + " from " + folder + "; \"ruxtool check " +
           folder + "\" tells what is wrong";
}

} // namespace datacheck
