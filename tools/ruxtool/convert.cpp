// Each converter reads its input through the strict reader of its format and writes through
// the format's writer, so a PNG made from a file carries exactly what the file holds. The
// first problem ends the conversion: the helpers throw it as a Failed, which convert() turns
// into the one line on standard error.
#include "convert.h"

#include "colours.h"

#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace ruxtool {
namespace {

namespace fs = std::filesystem;

constexpr int kGrid = 16;             // cells a row of the font's and the palette's pictures
constexpr int kSwatch = 16;           // pixels a side of a palette entry's square
constexpr std::uint8_t kOpaque = 128; // alpha from which a pixel counts as drawn

struct Failed {
    std::string path, what;
};

int convert(const std::function<void()> &work) {
    try {
        work();
        return 0;
    } catch (const Failed &f) {
        std::fprintf(stderr, "ruxtool: %s: %s\n", f.path.c_str(), f.what.c_str());
        return 1;
    }
}

std::vector<std::uint8_t> readInput(const std::string &path) {
    errno = 0;
    auto bytes = formats::readFile(path);
    if (!bytes)
        throw Failed{path, std::string("cannot be read: ") + std::strerror(errno ? errno : EIO)};
    return std::move(*bytes);
}

template <class T> T strictly(const std::string &path, formats::Read<T> read) {
    if (!read)
        throw Failed{path,
                     "offset " + std::to_string(read.fault().offset) + ": " + read.fault().what};
    return std::move(read.value());
}

void writeOutput(const std::string &path, bool ok) {
    if (!ok) throw Failed{path, "cannot be written"};
}

std::vector<formats::Rgb> paletteFile(const std::string &path) {
    if (!fs::exists(path)) throw Failed{path, "no such palette file; name one with --pal"};
    return strictly(path, formats::readPalette(readInput(path))).colours;
}

// --pal, or the palette "intro2.pal" in the folder of `beside`.
std::string paletteFor(const ConvertOptions &o, const std::string &beside) {
    if (!o.palette.empty()) return o.palette;
    return (fs::path(beside).parent_path() / "intro2.pal").string();
}

formats::PngPicture pngFile(const std::string &path) {
    return strictly(path, formats::readPngPicture(readInput(path)));
}

formats::PngPicture indexedPng(const std::string &path) {
    formats::PngPicture png = pngFile(path);
    if (!png.indexed) throw Failed{path, "not an indexed PNG (one with a colour table)"};
    return png;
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

// The PNG's pixels as palette indices: an indexed PNG's own, any other kind's mapped to the
// nearest colours of the palette file `palettePath` (read only then).
std::vector<std::uint8_t> indicesOf(const formats::PngPicture &png, bool heading,
                                    const std::string &palettePath) {
    std::vector<std::uint8_t> out;
    if (png.indexed) {
        out = png.image.indices;
        if (heading)
            for (std::uint8_t &v : out) v = v ? 1 : 0;
        return out;
    }
    std::vector<formats::Rgb> palette;
    if (!heading) palette = paletteFile(palettePath);
    std::map<std::uint32_t, std::uint8_t> chosen; // colours are few; each is looked up once
    out.resize(png.rgba.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t *p = &png.rgba[4 * i];
        if (p[3] < kOpaque) {
            out[i] = 0;
            continue;
        }
        if (heading) {
            out[i] = 1;
            continue;
        }
        const std::uint32_t key = std::uint32_t{p[0]} << 16 | p[1] << 8 | p[2];
        auto it = chosen.find(key);
        if (it == chosen.end()) {
            const int entry = nearestEntry(palette, sixBit({p[0], p[1], p[2]}));
            if (entry < 0)
                throw Failed{palettePath, "has no colour a picture may use (entries 0, 1, 3 "
                                          "and 255 are the show's)"};
            it = chosen.emplace(key, static_cast<std::uint8_t>(entry)).first;
        }
        out[i] = it->second;
    }
    return out;
}

} // namespace

int spriteToPng(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
        const std::vector<std::uint8_t> file = readInput(in);
        const auto frames = static_cast<unsigned>(o.frames);
        const formats::Sprite s = strictly(in, formats::readSprite(file, frames));
        const std::size_t used = sizeof(formats::SpriteHeader) + s.pixels.size();
        if (file.size() > used)
            std::fprintf(stderr,
                         "ruxtool: %s: the %zu bytes after frame %u are not in the picture\n",
                         in.c_str(), file.size() - used, frames);
        const std::vector<formats::Rgb> palette = paletteFile(paletteFor(o, in));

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
        image.alpha = {0}; // colour 0 is transparent
        writeOutput(out, formats::writeIndexedPngFile(out, image));
    });
}

int pngToSprite(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
        const formats::PngPicture png = pngFile(in);
        const int width = png.image.width, height = png.image.height;
        if (width % o.frames != 0)
            throw Failed{in, std::to_string(width) + " columns do not make " +
                                 std::to_string(o.frames) + " frames of one width"};
        const long sizeX = width / o.frames;
        if (sizeX > 32767 || height > 32767 ||
            static_cast<long long>(width) * height >
                static_cast<long long>(formats::kMaxSpriteBlock))
            throw Failed{in, std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels are more than a sprite holds (" +
                                 std::to_string(formats::kMaxSpriteBlock) + " bytes of frames)"};
        const std::vector<std::uint8_t> indices = indicesOf(png, o.heading, paletteFor(o, out));

        formats::Sprite s;
        s.sizeX = static_cast<std::int16_t>(sizeX);
        s.sizeY = static_cast<std::int16_t>(height);
        for (long f = 0; f < o.frames; ++f)
            for (int y = 0; y < height; ++y) {
                const auto row = indices.begin() + static_cast<long>(y) * width + f * sizeX;
                s.pixels.insert(s.pixels.end(), row, row + sizeX);
            }
        writeOutput(out, formats::writeSpriteFile(out, s));
    });
}

int paletteToPng(const std::string &in, const std::string &out) {
    return convert([&] {
        const std::vector<formats::Rgb> colours =
            strictly(in, formats::readPalette(readInput(in))).colours;
        if (colours.empty()) throw Failed{in, "holds no colour"};
        formats::IndexedImage image;
        image.width = image.height = kGrid * kSwatch;
        image.palette = tableOf(colours, colours.size());
        image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        // Squares past the palette's last colour show entry 0.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::size_t entry =
                    static_cast<std::size_t>(y / kSwatch * kGrid + x / kSwatch);
                image.indices[static_cast<std::size_t>(y) * image.width + x] =
                    entry < colours.size() ? static_cast<std::uint8_t>(entry) : 0;
            }
        writeOutput(out, formats::writeIndexedPngFile(out, image));
    });
}

int pngToPalette(const std::string &in, const std::string &out) {
    return convert([&] {
        const formats::PngPicture png = indexedPng(in);
        const auto colours = coloursOf(png.image, 0, png.image.palette.size());
        writeOutput(out, formats::writePaletteFile(out, colours));
    });
}

int screenToPng(const std::string &in, const std::string &out) {
    return convert([&] {
        const formats::Screen s = strictly(in, formats::readScreen(readInput(in)));
        formats::IndexedImage image;
        image.width = formats::kScreenWidth;
        image.height = formats::kScreenHeight;
        image.indices = s.pixels;
        image.palette = tableOf(s.colours, 256); // colour 255 is not in the file: black
        writeOutput(out, formats::writeIndexedPngFile(out, image));
    });
}

int pngToScreen(const std::string &in, const std::string &out) {
    return convert([&] {
        const formats::PngPicture png = indexedPng(in);
        if (png.image.width != formats::kScreenWidth || png.image.height != formats::kScreenHeight)
            throw Failed{in, std::to_string(png.image.width) + " x " +
                                 std::to_string(png.image.height) +
                                 " pixels; a screen file holds 320 x 200"};
        formats::Screen s;
        const auto colours = coloursOf(png.image, 0, s.colours.size());
        std::copy(colours.begin(), colours.end(), s.colours.begin());
        s.pixels = png.image.indices;
        writeOutput(out, formats::writeScreenFile(out, s));
    });
}

int fontToPng(const std::string &in, const std::string &out, const ConvertOptions &o) {
    return convert([&] {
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
        image.alpha = {0};
        writeOutput(out, formats::writeIndexedPngFile(out, image));
    });
}

int pngToFont(const std::string &in, const std::string &out) {
    return convert([&] {
        const formats::PngPicture png = indexedPng(in);
        const int width = png.image.width, height = png.image.height;
        if (width % kGrid || height % kGrid)
            throw Failed{in, std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels do not make a grid of 16 x 16 cells"};
        formats::Font font;
        font.sizeX = static_cast<std::int16_t>(width / kGrid);
        font.sizeY = static_cast<std::int16_t>(height / kGrid);
        if (font.cellBytes() > formats::kMaxFontCell)
            throw Failed{in, "cells of " + std::to_string(font.sizeX) + " x " +
                                 std::to_string(font.sizeY) + " pixels are more than the " +
                                 std::to_string(formats::kMaxFontCell) + " a font's cell holds"};
        for (unsigned code = 0; code < formats::kFontGlyphs; ++code) {
            const int left = static_cast<int>(code % kGrid) * font.sizeX;
            const int top = static_cast<int>(code / kGrid) * font.sizeY;
            for (int y = 0; y < font.sizeY; ++y) {
                const auto row =
                    png.image.indices.begin() + static_cast<long>(top + y) * width + left;
                font.glyphs.insert(font.glyphs.end(), row, row + font.sizeX);
            }
        }
        const auto colours = coloursOf(png.image, formats::kFontFirstColour, formats::kFontColours);
        std::copy(colours.begin(), colours.end(), font.colours.begin());
        writeOutput(out, formats::writeFontFile(out, font));
    });
}

} // namespace ruxtool
