// The sky and the water are held to the rows and columns the show's table (SHOWFILE.H) gives
// them, the credits to their places in the intro's credits table (CREDITS.H) and the headings
// to colour 1.
#include "folder.h"

#include <CREDITS.H>

#include <formats/file.h>
#include <formats/palette.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace datacheck {
namespace {

namespace fs = std::filesystem;
using formats::at;

// Loads a data folder and holds its files to the limits in the show's own tables, so a change to a
// table moves the checks with it. readFolder reads palette, pictures and music and keeps a failed
// read as a text or an errno value instead of stopping. fileFault then picks the check for one
// file and returns the first fault as text, or an empty string. Checks on size come before checks
// on pixels, and the lists of file names are built once and shared.
constexpr int kSkyMinWidth = ShowFiles[SkyFile].MinX, kSkyWidth = ShowFiles[SkyFile].MaxX;
constexpr int kWaterWidth = ShowFiles[WaterFile].MaxX;
// Pixels follow the header directly, so pixel k lies at file offset kPixelsAt + k; the faults
// below report such offsets.
constexpr std::size_t kPixelsAt = sizeof(formats::SpriteHeader);
constexpr std::size_t kSizeXAt = offsetof(formats::SpriteHeader, sizeX);
constexpr std::size_t kSizeYAt = offsetof(formats::SpriteHeader, sizeY);

std::string point(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

Picture readPicture(const fs::path &path) {
    if (!fs::exists(path))
        return {std::nullopt,
                "missing, so the intro stops at start-up with \"Error Opening Sprite File for "
                "read!\""};
    // Cleared so that a failure that sets no errno is not explained with the reason of an earlier,
    // unrelated one.
    errno = 0;
    const auto bytes = formats::readFile(path.string());
    if (!bytes) return {std::nullopt, formats::cannotBe("read", errno)};
    if (bytes->empty()) return {std::nullopt, kEmpty};
    auto read = formats::readSprite(*bytes);
    if (!read) return {std::nullopt, formats::at(read.fault().offset, read.fault().what)};
    // Taken before the sprite is moved out below. The division drops an incomplete last frame: 200
    // bytes of pixels in frames of 64 count as 3. A frame of no bytes counts as one, which avoids
    // dividing by zero.
    const std::size_t frame = read.value().frameBytes();
    const std::size_t frames = frame ? (bytes->size() - kPixelsAt) / frame : 1;
    return {std::move(read.value()), "", frames};
}

// The records the toolkit's loader reads: up to the first with a 255 anywhere, each one set
// as the next colour unless its red is 255, its levels kept to their low six bits.
Palette walkPalette(std::vector<std::uint8_t> bytes) {
    Palette p;
    p.bytes = std::move(bytes);
    // A fault here is only noted: the walk below goes on regardless, so the colour count and the
    // first high level are known for a faulty palette too.
    const auto read = formats::readPalette(p.bytes);
    if (!read) p.fault = formats::at(read.fault().offset, read.fault().what);
    for (std::size_t at = 0; at + 3 <= p.bytes.size(); at += 3) {
        const std::uint8_t *rec = p.bytes.data() + at;
        // The end mark and the colour are judged apart: (10, 255, 3) sets a colour and then ends
        // the walk, while (255, 0, 0) ends it without setting one.
        const bool ends = std::find(rec, rec + 3, formats::kPaletteEnd) != rec + 3;
        if (rec[0] != formats::kPaletteEnd) {
            p.coloursSet = std::min(p.coloursSet + 1, int(formats::kMaxPaletteColours));
            // Keeps only the first level that is too high, with its offset. A 255 is passed over
            // because it is the end mark and not a level.
            for (std::size_t k = 0; k < 3 && !p.highLevelAt; ++k)
                if (rec[k] > formats::kMaxLevel && rec[k] != formats::kPaletteEnd) {
                    p.highLevelAt = at + k;
                    p.highLevel = rec[k];
                }
        }
        // Reached only through an end record; when the bytes run out first, or one or two are left
        // over, `terminated` is not set.
        if (ends) {
            p.terminated = true;
            break;
        }
    }
    return p;
}

std::string skyFault(const formats::Sprite &s) {
    if (s.sizeX > kSkyWidth)
        return at(kSizeXAt, "SizeX " + std::to_string(s.sizeX) + " is wider than the " +
                                std::to_string(kSkyWidth) + " columns the sky scrolls through");
    if (s.sizeX < kSkyMinWidth)
        return at(kSizeXAt, "SizeX " + std::to_string(s.sizeX) +
                                " leaves a gap between the sky's two copies, drawn " +
                                std::to_string(SkyRepeat) + " columns apart (at least " +
                                std::to_string(kSkyMinWidth) + ")");
    if (s.sizeY > kSkyRows)
        return at(kSizeYAt, "SizeY " + std::to_string(s.sizeY) + " reaches below row " +
                                std::to_string(kSkyTop + kSkyRows - 1) +
                                ", under the water from row " + std::to_string(kWaterTop) +
                                " (at most " + std::to_string(kSkyRows) + ")");
    const auto zero = std::find(s.pixels.begin(), s.pixels.end(), 0);
    // The index is turned into a column and a row by the width: in a sky 320 wide, pixel 645 is at
    // (5, 2).
    if (zero != s.pixels.end()) {
        const auto i = static_cast<std::size_t>(zero - s.pixels.begin());
        return at(kPixelsAt + i, "colour 0 at " + point(int(i % s.sizeX), int(i / s.sizeX)) +
                                     ": the sky is drawn with colour 0 transparent, so older "
                                     "frames show through it");
    }
    return "";
}

// The width must match exactly, since rows of another length would be read shifted against each
// other. The height has only an upper limit, so fewer rows pass.
std::string waterFault(const formats::Sprite &s) {
    if (s.sizeX != kWaterWidth)
        return at(kSizeXAt, "SizeX " + std::to_string(s.sizeX) + ": the water is read in rows of " +
                                std::to_string(kWaterWidth) + " pixels");
    if (s.sizeY > kWaterRows)
        return at(kSizeYAt, "SizeY " + std::to_string(s.sizeY) + " reaches row " +
                                std::to_string(kWaterTop + kWaterRows) +
                                ", where the quotation stands (at most " +
                                std::to_string(kWaterRows) + ")");
    return "";
}

// A heading is the first credit or one whose Pattern differs from that of the entry before:
// patterns 3, 3, 4 make entries 0 and 2 headings. This rests on the table's order, and testing i
// == 0 first keeps i - 1 inside the table.
bool isHeading(std::size_t i) {
    return i == 0 || Credits[i - 1].Pattern != Credits[i].Pattern;
}

// The size, then the colours of a heading, then a way to see through it; where the credit
// stays on screen is the show's to tell (ruxtool check runs it).
std::string creditFault(const std::string &file, const formats::Sprite &s) {
    if (const auto f = creditSizeFault(file, s)) return at(f->offset, f->what);
    // The file's leading blanked pixels are exempt from the colour check. After them a heading may
    // hold colour 0, the transparent one, as well as HeadingColour.
    const std::size_t skip = blankedPixels(file);
    if (isHeadingFile(file))
        for (std::size_t k = skip; k < s.pixels.size(); ++k)
            if (s.pixels[k] > HeadingColour)
                return at(kPixelsAt + k,
                          "colour " + std::to_string(s.pixels[k]) + " at " +
                              point(int(k % std::size_t(s.sizeX)), int(k / std::size_t(s.sizeX))) +
                              ": a heading is drawn in colour 1 alone, which "
                              "the show sets and dims");
    if (const auto f = opaqueCreditFault(file, s)) return at(f->offset, f->what);
    return "";
}

} // namespace

// Points into the show's table, so nothing is to be freed. A name that is not in the table gives
// null, which callers must test for.
const ShowFileType *showFile(const std::string &file) {
    for (const ShowFileType &f : ShowFiles)
        if (file == f.Name) return &f;
    return nullptr;
}

std::size_t blankedPixels(const std::string &file) {
    const ShowFileType *f = showFile(file);
    return f ? static_cast<std::size_t>(f->Blanked) : 0;
}

// One file may serve several credits; a single entry that is a heading is enough to hold the file
// to the heading's rules.
bool isHeadingFile(const std::string &file) {
    for (std::size_t i = 0; i < std::size(Credits); ++i)
        if (file == Credits[i].File && isHeading(i)) return true;
    return false;
}

DrawnPixels drawnPixels(const std::string &file, const formats::Sprite &s) {
    // Bounded by the pixels really held as well as by the frame's size, so the range can be used
    // as iterators into s.pixels.
    std::size_t to = std::min(s.frameBytes(), s.pixels.size());
    // The water's rows past its phase table are not drawn.
    if (file == kWater)
        to = std::min(to,
                      std::size_t(s.sizeX) * std::size_t(std::min<int>(s.sizeY, WaterPhaseRows)));
    // `from` is cut to `to`, so a file with fewer pixels than its blanked count gives an empty
    // range and not a reversed one: 500 blanked of 300 gives 300 to 300.
    return {std::min(blankedPixels(file), to), to};
}

// A credit is drawn with colour 0 transparent: one without a pixel of it covers its whole
// block. Only the pixels it draws count.
std::optional<SizeFault> opaqueCreditFault(const std::string &file, const formats::Sprite &s) {
    const ShowFileType *place = showFile(file);
    if (place == nullptr || (place->Role != HeadingRole && place->Role != NameRole))
        return std::nullopt;
    const DrawnPixels drawn = drawnPixels(file, s);
    const auto first = s.pixels.begin() + static_cast<long>(drawn.from),
               last = s.pixels.begin() + static_cast<long>(drawn.to);
    // An empty range draws nothing, so it is no solid block and passes.
    if (first == last || std::find(first, last, ClearColour) != last) return std::nullopt;
    return SizeFault{kPixelsAt + drawn.from,
                     "no pixel of colour 0, the transparent one: the show draws it as a solid "
                     "block of " +
                         std::to_string(s.sizeX) + " x " + std::to_string(s.sizeY) + " pixels",
                     false};
}

const std::vector<std::string> &creditFiles() {
    // Built at the first call and kept, so the reference stays valid. A file named by several
    // credits is listed once, at its first place in the table.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (const CreditType &c : Credits)
            if (std::find(out.begin(), out.end(), c.File) == out.end()) out.push_back(c.File);
        return out;
    }();
    return files;
}

const std::vector<std::string> &dataFiles() {
    static const std::vector<std::string> files = [] {
        // This order is also the order of Folder's pictures, which readFolder fills by walking
        // this list.
        std::vector<std::string> out = {kPalette, kSky, kWater};
        out.insert(out.end(), creditFiles().begin(), creditFiles().end());
        out.push_back(kMusic);
        return out;
    }();
    return files;
}

// `file` must be a picture that readFolder stored. The palette, the music and unknown names have
// no entry to return.
const Picture &Folder::picture(const std::string &file) const {
    return std::find_if(pictures.begin(), pictures.end(),
                        [&](const auto &p) { return p.first == file; })
        ->second;
}

// Tells only that each picture could be parsed; one with a wrong size or colour still counts as
// read.
bool Folder::allPicturesRead() const {
    return std::all_of(pictures.begin(), pictures.end(),
                       [](const auto &p) { return p.second.sprite.has_value(); });
}

Folder readFolder(const fs::path &dir) {
    Folder f;
    f.dir = dir;
    const fs::path palette = dir / kPalette;
    f.hasPalette = fs::exists(palette);
    if (f.hasPalette) {
        errno = 0;
        auto bytes = formats::readFile(palette.string());
        f.paletteReadable = bytes.has_value();
        // An empty palette counts as readable and is still walked; fileFault looks at this flag
        // first and reports the emptiness instead of the walk's fault.
        f.paletteEmpty = bytes && bytes->empty();
        if (bytes)
            f.palette = walkPalette(std::move(*bytes));
        else
            f.palette.fault = formats::cannotBe("read", errno);
    }
    for (const std::string &file : dataFiles())
        if (file != kPalette && file != kMusic)
            f.pictures.push_back({file, readPicture(dir / file)});
    f.hasMusic = fs::exists(dir / kMusic);
    if (f.hasMusic) {
        errno = 0;
        f.music = formats::readFile((dir / kMusic).string());
        // Set only on failure; a folder without music is told apart by hasMusic.
        if (!f.music) f.musicError = errno;
    }
    return f;
}

std::optional<fs::path> installedData(const fs::path &dir, const std::string &relative) {
    std::error_code ec;
    // A single data file is enough to keep `dir`, so an incomplete folder is not swapped for the
    // installed one.
    for (const std::string &f : dataFiles())
        if (fs::exists(dir / f, ec)) return std::nullopt;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // `relative` starts from the program's folder, not the current one: a program in /usr/bin with
    // "../share/x" gives /usr/share/x once the path is normalised.
    const fs::path installed = program.parent_path() / relative;
    if (!fs::is_directory(installed, ec)) return std::nullopt;
    return installed.lexically_normal();
}

// Takes the palette or a picture; the music has no entry in the folder's pictures, so it must not
// be asked for here.
std::string fileFault(const Folder &folder, const std::string &file) {
    if (file == kPalette) {
        if (!folder.hasPalette) return "missing, so every colour it would set stays black";
        if (folder.paletteEmpty) return kEmpty;
        return folder.palette.fault;
    }
    const Picture &p = folder.picture(file);
    // A picture that was not read has no sprite to measure, so its read fault must be returned
    // before the checks below.
    if (!p.sprite) return p.fault;
    if (file == kSky) return skyFault(*p.sprite);
    if (file == kWater) return waterFault(*p.sprite);
    return creditFault(file, *p.sprite);
}

// A credit's place is Draw's clip area, columns 0-318 and rows 0-191.
std::optional<SizeFault> creditSizeFault(const std::string &file, const formats::Sprite &s) {
    const ShowFileType *place = showFile(file);
    if (place == nullptr) return std::nullopt;
    // Bottom is the last row itself, so 191 makes 192 rows; MaxX is already a count of columns.
    const int columns = place->MaxX, rows = place->Bottom + 1;
    if (s.sizeX > columns)
        return SizeFault{kSizeXAt,
                         "SizeX " + std::to_string(s.sizeX) + " is wider than the " +
                             std::to_string(columns) + " columns a credit is drawn in",
                         false};
    // Each place the file is drawn at is tried, and the first that is too low is reported: from
    // row 180, a height of 20 needs 200 rows of 192, so at most 12 fit.
    for (const CreditType &c : Credits)
        if (file == c.File && c.Y + s.sizeY > rows)
            return SizeFault{kSizeYAt,
                             "SizeY " + std::to_string(s.sizeY) + " reaches below row " +
                                 std::to_string(rows - 1) + " from row " + std::to_string(c.Y) +
                                 " (at most " + std::to_string(rows - c.Y) + ")",
                             true};
    return std::nullopt;
}

} // namespace datacheck
