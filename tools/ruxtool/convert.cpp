// Each converter reads its input through the strict reader of its format and writes through
// the format's writer, so a PNG made from a file carries exactly what the file holds. A PNG
// is refused by the size its header gives before any of it is decoded. The first problem
// ends the conversion: the helpers throw it as a Failed, which convert() turns into the one
// line on standard error; warnings are lines there too, and the output is still written.
#include "convert.h"

#include "colours.h"
#include "quantize.h"

#include <SHOWFILE.H>
#include <args/files.h>
#include <datacheck/folder.h>
#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

namespace ruxtool {
namespace {

namespace fs = std::filesystem;

constexpr int kGrid = 16;             // cells a row of the font's and the palette's pictures
constexpr int kSwatch = 16;           // pixels a side of a palette entry's square
constexpr std::uint8_t kOpaque = 128; // alpha from which a pixel counts as drawn
constexpr int kFarOff = 8;            // six-bit levels off a mapped colour that are worth a word
constexpr long long kMaxPalettePicture = 4096LL * 4096; // pixels png2pal takes colours from

// The line that ends a conversion, after "ruxtool: ".
struct Failed {
    std::string line;
};

[[noreturn]] void fail(const std::string &path, const std::string &what) {
    throw Failed{path + ": " + what};
}

void warn(const std::string &path, const std::string &what) {
    std::fprintf(stderr, "ruxtool: %s: %s\n", path.c_str(), what.c_str());
}

int convert(const std::function<void()> &work) {
    try {
        work();
        return 0;
    } catch (const Failed &f) {
        std::fprintf(stderr, "ruxtool: %s\n", f.line.c_str());
        return 1;
    }
}

std::string size(long long width, long long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string count(std::size_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::vector<std::uint8_t> readInput(const std::string &path) {
    errno = 0;
    auto bytes = formats::readFile(path);
    if (!bytes) throw Failed{args::fileFault(path, "read", errno)};
    if (bytes->empty()) fail(path, datacheck::kEmpty);
    return std::move(*bytes);
}

template <class T> T strictly(const std::string &path, formats::Read<T> read) {
    if (!read) throw Failed{std::move(read).from(path).fault().line()};
    return std::move(read.value());
}

// Runs a format's writer of `path`; its failure is told with the system's reason.
void writeOutput(const std::string &path, const std::function<bool()> &write) {
    errno = 0;
    if (!write()) throw Failed{args::fileFault(path, "written", errno)};
}

// Refuses to write `out` when it is one of the files the command reads, however its path is
// spelt ("" in `reads` stands for none).
void refuseOverwrite(const std::string &out, std::initializer_list<std::string> reads) {
    for (const std::string &in : reads)
        if (!in.empty() && args::sameFile(in, out))
            fail(out, "is the file read, " + in + "; name another file to write");
}

// The palette a picture's colours are taken from (--pal or the default one).
std::vector<formats::Rgb> paletteFile(const std::string &path) {
    const auto read = formats::readPalette(readInput(path));
    if (!read)
        fail(path, "not a palette file: " + formats::at(read.fault().offset, read.fault().what));
    return read.value().colours;
}

// --pal, or the show's palette file in the folder of `beside`.
std::string paletteFor(const ConvertOptions &o, const std::string &beside) {
    if (!o.palette.empty()) return o.palette;
    return (fs::path(beside).parent_path() / ShowFiles[PaletteFile].Name).string();
}

// The PNG at `path`, refused before it is decoded when `refusal` finds fault with the size
// its header gives (what it returns, "" when the size will do).
formats::PngPicture pngFile(const std::string &path,
                            const std::function<std::string(int, int)> &refusal) {
    const std::vector<std::uint8_t> file = readInput(path);
    const formats::PngHeader h = strictly(path, formats::readPngHeader(file));
    if (const std::string why = refusal(h.width, h.height); !why.empty()) fail(path, why);
    return strictly(path, formats::readPngPicture(file));
}

formats::PngPicture indexedPng(formats::PngPicture png, const std::string &path) {
    if (!png.indexed) fail(path, "not an indexed PNG (one with a colour table)");
    return png;
}

std::uint8_t alphaOf(const formats::IndexedImage &image, std::size_t entry) {
    return entry < image.alpha.size() ? image.alpha[entry] : 255;
}

// The picture as 8-bit RGBA, 4 bytes a pixel: an indexed one through its table and its
// opacities (an index past the table is opaque black).
std::vector<std::uint8_t> rgbaOf(const formats::PngPicture &png) {
    if (!png.indexed) return png.rgba;
    const formats::IndexedImage &image = png.image;
    std::vector<std::uint8_t> out;
    out.reserve(4 * image.indices.size());
    for (const std::uint8_t i : image.indices) {
        const formats::Rgb8 c = i < image.palette.size() ? image.palette[i] : formats::Rgb8{};
        out.insert(out.end(), {c.r, c.g, c.b, alphaOf(image, i)});
    }
    return out;
}

// The six-bit colours of entries `from` to `from + count - 1` of a PNG's table; entries past
// its end are black.
std::vector<formats::Rgb> coloursOf(const formats::IndexedImage &image, std::size_t from,
                                    std::size_t count) {
    std::vector<formats::Rgb> out(count, formats::Rgb{0, 0, 0});
    for (std::size_t i = 0; i < count && from + i < image.palette.size(); ++i)
        out[i] = sixBit(image.palette[from + i]);
    return out;
}

std::string levels(const formats::Rgb &c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Where an indexed picture's table disagrees with `palette` on an index it uses, in words;
// nothing when it agrees on all of them (six-bit levels). A used entry other than 0 must be
// opaque, and entry 0 may be transparent in any colour.
std::optional<std::string> disagreement(const formats::IndexedImage &image,
                                        std::span<const formats::Rgb> palette) {
    bool used[256] = {};
    for (const std::uint8_t i : image.indices) used[i] = true;
    for (std::size_t i = 0; i < 256; ++i) {
        if (!used[i]) continue;
        const std::string index = "index " + std::to_string(i);
        if (i >= palette.size())
            return index + " is past the palette's " + std::to_string(palette.size()) + " colours";
        if (i >= image.palette.size()) return index + " is past its colour table";
        const bool opaque = alphaOf(image, i) >= kOpaque;
        if (i == 0 && !opaque) continue;
        if (!opaque) return index + " is transparent";
        const formats::Rgb mine = sixBit(image.palette[i]);
        const formats::Rgb theirs = palette[i];
        if (mine.r != theirs.r || mine.g != theirs.g || mine.b != theirs.b)
            return index + " is " + levels(mine) + ", the palette's " + levels(theirs);
    }
    return std::nullopt;
}

// Each pixel as the palette's nearest entry a picture may use, 0 for one under half opaque;
// `in` is warned about when some pixels lie far from the colour they get.
std::vector<std::uint8_t> mappedByColour(std::span<const std::uint8_t> rgba,
                                         std::span<const formats::Rgb> palette,
                                         const std::string &palettePath, const std::string &in) {
    std::map<std::uint32_t, std::uint8_t> chosen; // colours are few; each is looked up once
    std::vector<std::uint8_t> out(rgba.size() / 4);
    std::size_t far = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t *p = &rgba[4 * i];
        if (p[3] < kOpaque) {
            out[i] = 0;
            continue;
        }
        const formats::Rgb c = sixBit({p[0], p[1], p[2]});
        const std::uint32_t key = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
        auto it = chosen.find(key);
        if (it == chosen.end()) {
            const int entry = nearestEntry(palette, c);
            if (entry < 0)
                fail(palettePath, "has no colour a picture may use (entries 0, 1, 3 and 255 "
                                  "are the show's)");
            it = chosen.emplace(key, static_cast<std::uint8_t>(entry)).first;
        }
        out[i] = it->second;
        const formats::Rgb &e = palette[it->second];
        if (std::abs(e.r - c.r) > kFarOff || std::abs(e.g - c.g) > kFarOff ||
            std::abs(e.b - c.b) > kFarOff)
            ++far;
    }
    if (far)
        warn(in, count(far, "pixel is", "pixels are") + " more than " + std::to_string(kFarOff) +
                     " six-bit levels off the nearest colour of " + palettePath);
    return out;
}

// A sprite's pixels from the PNG in the palette at `palettePath`: an indexed PNG whose table
// agrees with the palette index for index, any other by colour.
std::vector<std::uint8_t> spriteIndices(const formats::PngPicture &png, const std::string &in,
                                        const std::string &palettePath) {
    const std::vector<formats::Rgb> palette = paletteFile(palettePath);
    if (png.indexed) {
        const auto differs = disagreement(png.image, palette);
        if (!differs) {
            const std::size_t shown = static_cast<std::size_t>(
                std::count_if(png.image.indices.begin(), png.image.indices.end(),
                              [](std::uint8_t i) { return i != 0 && reservedEntry(i); }));
            if (shown)
                warn(in, count(shown, "pixel is", "pixels are") +
                             " in colour 1, 3 or 255, which the show sets itself; --heading "
                             "makes a credit heading");
            return png.image.indices;
        }
        warn(in, "its colour table is not " + palettePath + "'s (" + *differs +
                     "), so its pixels are mapped by their colours");
    }
    return mappedByColour(rgbaOf(png), palette, palettePath, in);
}

// --heading: 1 for each pixel at least half opaque, 0 for the others; an indexed PNG
// without opacities (tRNS) has index 0 for its transparent colour, as our sprites do.
std::vector<std::uint8_t> headingIndices(const formats::PngPicture &png) {
    std::vector<std::uint8_t> out;
    if (png.indexed && png.image.alpha.empty()) {
        for (const std::uint8_t i : png.image.indices) out.push_back(i ? 1 : 0);
        return out;
    }
    const std::vector<std::uint8_t> rgba = rgbaOf(png);
    for (std::size_t i = 3; i < rgba.size(); i += 4) out.push_back(rgba[i] >= kOpaque ? 1 : 0);
    return out;
}

// The colours of a swatch: a 256 x 256 picture of 16 x 16 cells of 16 pixels, or one scaled a
// whole number of times (cells of 32 pixels in 512 x 512, ...), each cell of one six-bit
// colour or blank (every pixel under half opaque), up to the first blank cell; nothing when
// the picture is not one. A scaled one is told.
std::optional<std::vector<formats::Rgb>>
swatchColours(std::span<const std::uint8_t> rgba, int width, int height, const std::string &in) {
    const int scale = width / (kGrid * kSwatch);
    if (scale < 1 || width != height || width != scale * kGrid * kSwatch) return std::nullopt;
    const int kSide = width, cellSide = scale * kSwatch;
    std::vector<formats::Rgb> colours;
    std::optional<int> blank; // the first blank cell
    int after = 0;            // cells not blank after it
    for (int cell = 0; cell < kGrid * kGrid; ++cell) {
        const int left = cell % kGrid * cellSide, top = cell / kGrid * cellSide;
        const auto at = [&](int x, int y) {
            return &rgba[4 * (static_cast<std::size_t>(top + y) * std::size_t(kSide) +
                              std::size_t(left + x))];
        };
        const bool opaque = at(0, 0)[3] >= kOpaque;
        const formats::Rgb c = sixBit({at(0, 0)[0], at(0, 0)[1], at(0, 0)[2]});
        for (int y = 0; y < cellSide; ++y)
            for (int x = 0; x < cellSide; ++x) {
                const std::uint8_t *p = at(x, y);
                if ((p[3] >= kOpaque) != opaque) return std::nullopt;
                const formats::Rgb q = sixBit({p[0], p[1], p[2]});
                if (opaque && (q.r != c.r || q.g != c.g || q.b != c.b)) return std::nullopt;
            }
        if (!opaque && !blank) blank = cell;
        if (opaque && blank) ++after;
        if (opaque && !blank) colours.push_back(c);
    }
    if (scale > 1)
        warn(in, "is " + size(width, height) + " pixels, every colour in whole squares of " +
                     std::to_string(cellSide) + ": read as a swatch scaled " +
                     std::to_string(scale) + " times (pal2png's is 256 x 256)");
    if (after)
        warn(in,
             "cell " + std::to_string(*blank) + " is blank, so the palette ends there; " +
                 count(static_cast<std::size_t>(after), "cell after it is", "cells after it are") +
                 " left out");
    return colours;
}

// One line on standard error when a palette made from a picture sets fewer than 256 entries.
void warnShort(const std::string &in, std::size_t entries) {
    if (entries >= formats::kMaxPaletteColours) return;
    warn(in, "the palette sets " +
                 (entries == 1 ? std::string("1 entry (0)")
                               : std::to_string(entries) + " entries (0-" +
                                     std::to_string(entries - 1) + ")") +
                 ", not 256");
}

} // namespace

int spriteToPng(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
        const std::string palettePath = paletteFor(o, in);
        refuseOverwrite(out, {in, palettePath});
        const std::vector<std::uint8_t> file = readInput(in);
        const auto frames = static_cast<unsigned>(o.frames);
        const formats::Sprite header = strictly(in, formats::readSprite(file, 0));
        const std::size_t frameBytes = header.frameBytes();
        const std::size_t held = (file.size() - sizeof(formats::SpriteHeader)) / frameBytes;
        const std::string shape = size(header.sizeX, header.sizeY) + " pixels";
        if (held >= 1 && held < frames)
            fail(in, "holds " + count(held, "frame", "frames") + " of " + shape + ", not " +
                         std::to_string(frames));
        const formats::Sprite s = strictly(in, formats::readSprite(file, frames));
        if (held > frames)
            warn(in, "holds " + std::to_string(held) + " frames of " + shape +
                         "; the picture shows the first " + std::to_string(frames) + " (--frames " +
                         std::to_string(held) + " shows them all)");
        const std::size_t rest = file.size() - sizeof(formats::SpriteHeader) - held * frameBytes;
        if (rest)
            warn(in, "the " + count(rest, "byte after frame", "bytes after frame") + " " +
                         std::to_string(held) + (rest == 1 ? " is" : " are") +
                         " not a whole frame");
        const std::vector<formats::Rgb> palette = paletteFile(palettePath);

        formats::IndexedImage image;
        image.width = s.sizeX * static_cast<int>(frames);
        image.height = s.sizeY;
        image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        for (unsigned f = 0; f < frames; ++f)
            for (int y = 0; y < s.sizeY; ++y)
                for (int x = 0; x < s.sizeX; ++x)
                    image.indices[static_cast<std::size_t>(y) * image.width + f * s.sizeX + x] =
                        s.at(x, y, static_cast<int>(f));
        image.palette = tableOf(palette, 256);
        image.palette[0] = kTransparentColour;
        image.alpha = {0}; // colour 0 is transparent
        writeOutput(out, [&] { return formats::writeIndexedPngFile(out, image); });
    });
}

int pngToSprite(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
        const std::string palettePath = paletteFor(o, out);
        refuseOverwrite(out, {in, o.heading ? "" : palettePath});
        const formats::PngPicture png = pngFile(in, [&](int width, int height) -> std::string {
            if (width % o.frames != 0)
                return std::to_string(width) + " columns do not make " + std::to_string(o.frames) +
                       " frames of one width";
            if (width / o.frames > 32767 || height > 32767 ||
                static_cast<long long>(width) * height >
                    static_cast<long long>(formats::kMaxSpriteBlock))
                return size(width, height) + " pixels are more than a sprite holds (" +
                       std::to_string(formats::kMaxSpriteBlock) + " bytes of frames)";
            return "";
        });
        const int width = png.image.width, height = png.image.height;
        const long sizeX = width / o.frames;
        const std::vector<std::uint8_t> indices =
            o.heading ? headingIndices(png) : spriteIndices(png, in, palettePath);
        // The show draws its sprites with colour 0 transparent, but for the sky and the water,
        // which it draws whole.
        const ShowFileType *role = datacheck::showFile(fs::path(out).filename().string());
        const bool whole = role && (role->Role == SkyRole || role->Role == WaterRole);
        if (!whole && !indices.empty() &&
            std::find(indices.begin(), indices.end(), ClearColour) == indices.end())
            warn(in, "has no transparent pixel (colour 0): the show draws a credit made of it as "
                     "a solid block of " +
                         size(sizeX, height) + " pixels");

        formats::Sprite s;
        s.sizeX = static_cast<std::int16_t>(sizeX);
        s.sizeY = static_cast<std::int16_t>(height);
        for (long f = 0; f < o.frames; ++f)
            for (int y = 0; y < height; ++y) {
                const auto row = indices.begin() + static_cast<long>(y) * width + f * sizeX;
                s.pixels.insert(s.pixels.end(), row, row + sizeX);
            }
        writeOutput(out, [&] { return formats::writeSpriteFile(out, s); });
    });
}

int paletteToPng(const std::string &in, const std::string &out) {
    return convert([&] {
        refuseOverwrite(out, {in});
        const std::vector<formats::Rgb> colours =
            strictly(in, formats::readPalette(readInput(in))).colours;
        if (colours.empty()) fail(in, "holds no colour");
        formats::IndexedImage image;
        image.width = image.height = kGrid * kSwatch;
        image.palette = tableOf(colours, colours.size());
        // The squares past a short palette's last colour are blank: one more entry, transparent.
        const auto blank = static_cast<std::uint8_t>(colours.size() % 256);
        if (colours.size() < 256) {
            image.palette.push_back(kTransparentColour);
            image.alpha.assign(colours.size(), 255);
            image.alpha.push_back(0);
        }
        image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::size_t entry =
                    static_cast<std::size_t>(y / kSwatch * kGrid + x / kSwatch);
                image.indices[static_cast<std::size_t>(y) * image.width + x] =
                    entry < colours.size() ? static_cast<std::uint8_t>(entry) : blank;
            }
        writeOutput(out, [&] { return formats::writeIndexedPngFile(out, image); });
    });
}

int pngToPalette(const std::string &in, const std::string &out) {
    return convert([&] {
        refuseOverwrite(out, {in});
        const formats::PngPicture png = pngFile(in, [](int width, int height) -> std::string {
            if (static_cast<long long>(width) * height > kMaxPalettePicture)
                return size(width, height) + " pixels are more than a palette is taken from (" +
                       std::to_string(kMaxPalettePicture) + ")";
            return "";
        });
        const std::vector<std::uint8_t> rgba = rgbaOf(png);
        std::vector<formats::Rgb> colours;
        if (auto swatch = swatchColours(rgba, png.image.width, png.image.height, in)) {
            colours = std::move(*swatch);
            if (colours.empty()) fail(in, "the swatch's first cell is blank: no colour");
        } else if (png.indexed) {
            colours = coloursOf(png.image, 0, png.image.palette.size());
            warnShort(in, colours.size());
        } else {
            std::vector<ColourCount> found = countColours(rgba, true);
            if (found.empty()) fail(in, "has no pixel at least half opaque: no colour");
            const std::size_t distinct = found.size();
            colours = medianCut(std::move(found), formats::kMaxPaletteColours);
            if (distinct > colours.size())
                warn(in, std::to_string(distinct) + " colours cut to " +
                             std::to_string(colours.size()) + " (median cut)");
            warnShort(in, colours.size());
        }
        writeOutput(out, [&] { return formats::writePaletteFile(out, colours); });
    });
}

int screenToPng(const std::string &in, const std::string &out) {
    return convert([&] {
        refuseOverwrite(out, {in});
        const formats::Screen s = strictly(in, formats::readScreen(readInput(in)));
        formats::IndexedImage image;
        image.width = formats::kScreenWidth;
        image.height = formats::kScreenHeight;
        image.indices = s.pixels;
        image.palette = tableOf(s.colours, 256); // colour 255 is not in the file: black
        writeOutput(out, [&] { return formats::writeIndexedPngFile(out, image); });
    });
}

int pngToScreen(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
        refuseOverwrite(out, {in});
        const formats::PngPicture png = pngFile(in, [](int width, int height) -> std::string {
            if (width != formats::kScreenWidth || height != formats::kScreenHeight)
                return size(width, height) + " pixels; a screen file holds 320 x 200";
            return "";
        });
        formats::Screen s;
        if (png.indexed) {
            const auto colours = coloursOf(png.image, 0, s.colours.size());
            std::copy(colours.begin(), colours.end(), s.colours.begin());
            s.pixels = png.image.indices;
        } else {
            std::vector<ColourCount> found = countColours(png.rgba, false);
            const std::size_t distinct = found.size();
            const std::vector<formats::Rgb> colours = medianCut(std::move(found), s.colours.size());
            const bool cut = distinct > colours.size();
            if (cut)
                warn(in, std::to_string(distinct) + " colours cut to " +
                             std::to_string(colours.size()) + " (median cut" +
                             (o.dither ? ", dithered)" : ")"));
            std::copy(colours.begin(), colours.end(), s.colours.begin());
            s.pixels =
                mapPixels(png.rgba, png.image.width, png.image.height, colours, cut && o.dither);
        }
        writeOutput(out, [&] { return formats::writeScreenFile(out, s); });
    });
}

int fontToPng(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
        refuseOverwrite(out, {in, o.palette});
        const formats::Font font = strictly(in, formats::readFont(readInput(in)));
        std::vector<formats::Rgb> colours(256, formats::Rgb{0, 0, 0});
        if (!o.palette.empty()) {
            const auto pal = paletteFile(o.palette);
            std::copy(pal.begin(),
                      pal.begin() + static_cast<long>(std::min<std::size_t>(pal.size(), 256)),
                      colours.begin());
        }
        std::copy(font.colours.begin(), font.colours.end(),
                  colours.begin() + formats::kFontFirstColour);

        formats::IndexedImage image;
        image.width = kGrid * font.sizeX;
        image.height = kGrid * font.sizeY;
        image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        for (unsigned code = 0; code < formats::kFontGlyphs; ++code) {
            const auto glyph = font.glyph(code);
            const int left = static_cast<int>(code % kGrid) * font.sizeX;
            const int top = static_cast<int>(code / kGrid) * font.sizeY;
            for (int y = 0; y < font.sizeY; ++y)
                for (int x = 0; x < font.sizeX; ++x)
                    image.indices[static_cast<std::size_t>(top + y) * image.width + left + x] =
                        glyph[static_cast<std::size_t>(y) * font.sizeX + x];
        }
        image.palette = tableOf(colours, 256);
        image.palette[0] = kTransparentColour;
        image.alpha = {0};
        writeOutput(out, [&] { return formats::writeIndexedPngFile(out, image); });
    });
}

int pngToFont(const std::string &in, const std::string &out) {
    return convert([&] {
        refuseOverwrite(out, {in});
        const formats::PngPicture png =
            indexedPng(pngFile(in,
                               [](int width, int height) -> std::string {
                                   if (width % kGrid || height % kGrid)
                                       return size(width, height) +
                                              " pixels do not make a grid of 16 x 16 cells";
                                   const long long cell =
                                       static_cast<long long>(width / kGrid) * (height / kGrid);
                                   if (cell > static_cast<long long>(formats::kMaxFontCell))
                                       return "cells of " + size(width / kGrid, height / kGrid) +
                                              " pixels are more than the " +
                                              std::to_string(formats::kMaxFontCell) +
                                              " a font's cell holds";
                                   return "";
                               }),
                       in);
        const int width = png.image.width, height = png.image.height;
        formats::Font font;
        font.sizeX = static_cast<std::int16_t>(width / kGrid);
        font.sizeY = static_cast<std::int16_t>(height / kGrid);
        for (unsigned code = 0; code < formats::kFontGlyphs; ++code) {
            const int left = static_cast<int>(code % kGrid) * font.sizeX;
            const int top = static_cast<int>(code / kGrid) * font.sizeY;
            for (int y = 0; y < font.sizeY; ++y) {
                const auto row =
                    png.image.indices.begin() + static_cast<long>(top + y) * width + left;
                font.glyphs.insert(font.glyphs.end(), row, row + font.sizeX);
            }
        }
        const auto other = static_cast<std::size_t>(
            std::count_if(font.glyphs.begin(), font.glyphs.end(), [](std::uint8_t i) {
                return i != 0 && (i < formats::kFontFirstColour ||
                                  i >= formats::kFontFirstColour + formats::kFontColours);
            }));
        if (other)
            warn(in, count(other, "pixel is", "pixels are") +
                         " in colours other than 0 and 9-14, which the font does not set");
        const auto colours = coloursOf(png.image, formats::kFontFirstColour, formats::kFontColours);
        std::copy(colours.begin(), colours.end(), font.colours.begin());
        writeOutput(out, [&] { return formats::writeFontFile(out, font); });
    });
}

} // namespace ruxtool
