// The music is loaded as the intro's own loader loads it, from memory, and the palette and
// pictures are read from memory too, so the warnings never touch what the show will read.
#include "warnings.h"

#include <amf.h>

#include <formats/file.h>
#include <formats/palette.h>

#include <algorithm>

namespace datacheck {
namespace {

namespace fs = std::filesystem;

// Ends the warnings for a missing, an empty and a refused music file alike, since each leaves the
// show with no module to play. It follows a colon in the last two, so it must read on as a clause.
const char *const kSilent = "the show runs without music and stays at the quotation until a key";

std::string pixels(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " pixel" : " pixels");
}

// Masks each level with kMaxLevel before printing, so the text tells what the display shows rather
// than the raw byte. It reads three bytes from `rec`, so the caller must first know that a whole
// record is there.
std::string levels(const std::uint8_t *rec) {
    return std::to_string(rec[0] & formats::kMaxLevel) + "," +
           std::to_string(rec[1] & formats::kMaxLevel) + "," +
           std::to_string(rec[2] & formats::kMaxLevel);
}

// Both ends are included: rows(73, 81) gives "rows 73-81" and rows(81, 81) gives "row 81".
std::string rows(int first, int last) {
    return first == last ? "row " + std::to_string(first)
                         : "rows " + std::to_string(first) + "-" + std::to_string(last);
}

// The highest colour a picture needs from the palette, or -1: the show sets colours 1 and 3
// itself, and the sky and the credits are drawn with colour 0 transparent.
int neededColour(const std::string &file, const formats::Sprite &s) {
    // Blanked pixels and water rows that no phase reaches are left out, so a high colour found
    // only there asks nothing of the palette.
    const DrawnPixels drawn = drawnPixels(file, s);
    int high = -1;
    for (std::size_t k = drawn.from; k < drawn.to; ++k) {
        const int c = s.pixels[k];
        // The water is the exception for colour 0: its pixels of that colour count as needed, so a
        // water picture drawn wholly in colour 0 returns 0, not -1.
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
    // Both cases must return here, because the checks below index the palette's bytes and would
    // judge colours that were never read.
    if (!f.paletteReadable || f.paletteEmpty) {
        out.push_back({kPalette, false,
                       std::string(f.paletteEmpty ? kEmpty : "cannot be read") +
                           ": the colours it would set stay black",
                       true});
        return;
    }
    const Palette &p = f.palette;
    // The screen is cleared to colour 0, and the quotation fades out to black on it.
    const auto level = [&](std::size_t k) { return p.bytes[k] & formats::kMaxLevel; };
    // The test on coloursSet comes first because level() reads the first record without a bounds
    // check. The levels are compared after masking, as the display sees them, so a nonzero byte
    // whose kept bits are all 0 still counts as black.
    if (p.coloursSet > 0 && (level(0) != 0 || level(1) != 0 || level(2) != 0))
        out.push_back({kPalette, false,
                       "sets colour 0, the background around the sky and the water, to " +
                           levels(p.bytes.data()) +
                           ", not black: the quotation, faded out to black, stays readable on "
                           "it until pattern 4 clears it",
                       false});
    if (!p.terminated)
        out.push_back(
            {kPalette, false, "has no terminating record: its colours are read to its end", true});
    // Only the first such level is told, with what remains of it: 70 is shown as 70 & 63 = 6.
    if (p.highLevelAt)
        out.push_back({kPalette, false,
                       "has level " + std::to_string(p.highLevel) + " at offset " +
                           std::to_string(*p.highLevelAt) +
                           ", above 63: the display keeps a level's low six bits and shows " +
                           std::to_string(p.highLevel & 63),
                       true});
    // Finds the highest colour needed over all pictures that were read. Starting at -1 lets a
    // picture that needs nothing pass without being named.
    int needed = -1;
    std::string by;
    for (const auto &[file, picture] : f.pictures) {
        if (!picture.sprite) continue;
        const int c = neededColour(file, *picture.sprite);
        // Strictly greater, so when two pictures need the same highest colour the earlier one in
        // the folder's order is named.
        if (c > needed) {
            needed = c;
            by = file;
        }
    }
    // Colours count from 0, so a palette that sets 16 of them covers 0-15: a need of 15 passes and
    // one of 16 warns. When no picture needs a colour, -1 stays below even a coloursSet of 0 and
    // nothing is told.
    if (needed >= p.coloursSet) {
        // With no colour set there is no last colour to name, and the range would read "0--1";
        // hence the separate wording.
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
    // A picture that fills its place or exceeds it is not short, and one without rows is passed
    // over, so at least one row is drawn and at least one is lacking below.
    if (!p.sprite || p.sprite->sizeY >= place || p.sprite->sizeY < 1) return;
    const int rowsHeld = p.sprite->sizeY;
    // For the sky, whose place is the 49 rows 33-81, a picture of 40 rows is told as 9 fewer,
    // never drawing rows 73-81 (33 + 40 to 33 + 49 - 1). One of 48 rows lacks row 81 alone, and
    // the verb turns singular.
    out.push_back({file, false,
                   "has " + std::to_string(rowsHeld) + " rows, " +
                       std::to_string(place - rowsHeld) + " fewer than its place, " +
                       rows(top, top + place - 1) + ": the " + what + " never draws " +
                       rows(top + rowsHeld, top + place - 1) +
                       (rowsHeld + 1 == place ? ", which keeps" : ", which keep") +
                       " what was drawn there before",
                   false});
}

// What the show does with a picture that it loads and draws otherwise than its file has it:
// pixels it blanks, colours it sets itself, frames past the first.
void pictureWarnings(const Folder &f, const std::string &file, std::vector<Warning> &out) {
    const Picture &p = f.picture(file);
    if (!p.sprite) return;
    const formats::Sprite &s = *p.sprite;
    const DrawnPixels drawn = drawnPixels(file, s);
    if (drawn.from > 0) {
        const auto kept = static_cast<std::size_t>(
            std::count_if(s.pixels.begin(), s.pixels.begin() + static_cast<long>(drawn.from),
                          [](std::uint8_t c) { return c != ClearColour; }));
        // Blanking pixels that are already colour 0 changes nothing, so only a picture that loses
        // something is told.
        if (kept)
            out.push_back({file, false,
                           "has " + pixels(kept) + " other than colour 0 among the first " +
                               std::to_string(drawn.from) +
                               " of its frame, row by row from the top left, which the show "
                               "blanks when it loads it: they are never drawn",
                           false});
    }
    // Headings are drawn in colour 1 alone, whatever colours their files hold, so counting those
    // would tell nothing about the screen.
    if (!isHeadingFile(file)) {
        // A pixel is one byte, so 256 counters cover every value without a range check. Only drawn
        // pixels are counted.
        std::size_t used[256] = {};
        for (std::size_t k = drawn.from; k < drawn.to; ++k) ++used[s.pixels[k]];
        const struct {
            int colour;
            const char *what;
        } own[] = {
            {HeadingColour, "the headings' colour, which the show sets: black before the first "
                            "heading, then white, dimming with each"},
            {TextColour, "the texts' colour, which the show sets: grey as the quotation fades "
                         "in and out, black after it, green from pattern 4"},
            {SparedColour, "the one the closing fade spares: it stays lit as the rest goes dark"},
        };
        for (const auto &o : own) {
            // Ties the table to the show's own list of colours: if the show stops setting one of
            // these, the build fails instead of the warning turning false.
            static_assert(ShowSetsColour(HeadingColour) && ShowSetsColour(TextColour) &&
                          ShowSetsColour(SparedColour));
            const std::size_t n = used[o.colour];
            if (n)
                out.push_back(
                    {file, false,
                     "has " + pixels(n) + " in colour " + std::to_string(o.colour) + ", " + o.what,
                     false});
        }
    }
    if (p.frames > 1)
        out.push_back({file, false,
                       "holds " + std::to_string(p.frames) + " frames of " +
                           std::to_string(s.sizeX) + " x " + std::to_string(s.sizeY) +
                           " pixels: the show draws the first alone",
                       false});
}

void musicWarnings(const Folder &f, std::vector<Warning> &out) {
    if (!f.hasMusic) {
        out.push_back({kMusic, true, kSilent, true});
        return;
    }
    const auto &bytes = f.music;
    // Told before the loader is tried, so an empty file is described in the same words as
    // elsewhere rather than by an error number.
    if (bytes && bytes->empty()) {
        out.push_back({kMusic, false, std::string(kEmpty) + ": " + kSilent, true});
        return;
    }
    // Loaded only to learn whether the reader takes it. Bytes that could not be read skip the
    // loader and leave `m` null, which joins the refused case below.
    MODULE *m = bytes ? ampLoadAMFMemory(bytes->data(), bytes->size(), 0) : nullptr;
    // moduleError is meaningful only after a load was tried; for a file that could not be read, -2
    // is told instead of a value left from elsewhere.
    if (!m)
        out.push_back({kMusic, false,
                       "is refused by the music reader (moduleError " +
                           std::to_string(bytes ? moduleError : -2) + "): " + kSilent,
                       true});
    ampFreeModule(m);
}

} // namespace

// Warnings come out in a fixed order: palette, sky, water, credits in table order, music. A
// picture that is missing or was refused adds none here, as each check needs its sprite.
std::vector<Warning> warnings(const Folder &folder) {
    std::vector<Warning> out;
    paletteWarnings(folder, out);
    shortWarning(folder, kSky, "sky", kSkyTop, kSkyRows, out);
    pictureWarnings(folder, kSky, out);
    shortWarning(folder, kWater, "water", kWaterTop, kWaterRows, out);
    pictureWarnings(folder, kWater, out);
    for (const std::string &file : creditFiles()) {
        const Picture &p = folder.picture(file);
        if (!p.sprite) continue;
        // A credit gets at most one of these two: the solid block is looked for only when the size
        // fits. The general picture warnings follow in either case.
        if (const auto f = creditSizeFault(file, *p.sprite))
            out.push_back({file, false,
                           std::string(f->height ? "is too tall" : "is too wide") +
                               " for its place: " + f->what + "; the show leaves out what lies " +
                               (f->height ? "below" : "beyond"),
                           true});
        else if (const auto o = opaqueCreditFault(file, *p.sprite))
            out.push_back({file, false, "has " + o->what, true});
        pictureWarnings(folder, file, out);
    }
    musicWarnings(folder, out);
    return out;
}

// A missing file has no path to point at, so its name and the folder are told apart, with the text
// after a colon. Otherwise the text follows the path directly and so must begin with a verb, such
// as "has" or "is".
std::string programLine(const Warning &w, const std::string &dir) {
    if (w.missing) return "warning: no " + w.file + " in " + dir + ": " + w.text;
    return "warning: " + (fs::path(dir) / w.file).string() + " " + w.text;
}

// Reads the folder afresh at each call, so the lines tell its state at that moment.
std::vector<std::string> programLines(const std::string &dir) {
    std::vector<std::string> out;
    for (const Warning &w : warnings(readFolder(dir))) out.push_back(programLine(w, dir));
    return out;
}

// `file` may carry folders of its own, so the folder named is the one that really holds it:
// "sub/x" in "data" gives "x" from "data/sub", and the suggested command checks that same folder.
std::string failedLoadLine(const std::string &file, const std::string &dir) {
    const fs::path full = fs::path(dir) / file;
    const std::string folder = full.parent_path().string();
    return "could not load " + full.filename().string() + " from " + folder + "; \"ruxtool check " +
           folder + "\" tells what is wrong";
}

} // namespace datacheck
