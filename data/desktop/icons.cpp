// rux_mkicons DATA OUT: the program's icon in the sizes of the hicolor icon theme, as
// OUT/NxN/apps/ruxintro.png; rux_mkicons --size N DATA FILE: the icon N pixels square as the
// PNG file FILE (the web site's). Both are made from the show's own pictures in DATA: a
// square of the dusk sky over the sea (the sky above the water, in the show's palette, as the
// show puts them) with the studio's "RUX" (from its heading) dark against the glow of the
// horizon.
//
// Each icon pixel is the average of the picture's pixels under it, weighed by how much of
// each it covers, in linear light; the show's pixels are 1.2 times as high as wide, so a
// square of the icon covers 1.2 times more columns than rows. At the small sizes the
// letters' edges are sharpened and their stripes filled, the square comes closer to the
// horizon and a rim of its glow rings the word, so that it stays dark and readable.
#include <SHOWFILE.H>
#include <formats/file.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/sprite.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr double kPixelAspect = 1.2; // a VGA pixel of 320 x 200 is 1.2 times as high as wide

// A picture of one value a pixel: a colour channel or a mask.
struct Plane {
    int width = 0, height = 0;
    std::vector<double> v;
    double at(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

struct Linear {
    Plane r, g, b;
};

double toLinear(std::uint8_t level8) {
    const double c = level8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t toSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

// The average of `p` over the rectangle [x0, x1) x [y0, y1) in its pixels, each pixel
// weighed by how much of it lies inside.
double average(const Plane &p, double x0, double y0, double x1, double y1) {
    double sum = 0, area = 0;
    for (int y = static_cast<int>(std::floor(y0)); y < std::ceil(y1); ++y) {
        const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        if (h <= 0 || y < 0 || y >= p.height) continue;
        for (int x = static_cast<int>(std::floor(x0)); x < std::ceil(x1); ++x) {
            const double w = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            if (w <= 0 || x < 0 || x >= p.width) continue;
            sum += p.at(x, y) * w * h;
            area += w * h;
        }
    }
    return area > 0 ? sum / area : 0;
}

std::optional<formats::Sprite> loadSprite(const std::string &path) {
    const auto bytes = formats::readFile(path);
    if (!bytes) return std::nullopt;
    auto read = formats::readSprite(*bytes);
    if (!read) {
        std::fprintf(stderr, "icons: %s: %s\n", path.c_str(), read.fault().what.c_str());
        return std::nullopt;
    }
    return std::move(read.value());
}

// The rows [top, bottom) of the tallest band of `s` that no three empty rows split: the
// studio line's "RUX", between its "A" and its "PRODUCTION". Its columns are trimmed too.
Plane tallestBand(const formats::Sprite &s) {
    auto rowEmpty = [&](int y) {
        for (int x = 0; x < s.sizeX; ++x)
            if (s.at(x, y) != 0) return false;
        return true;
    };
    int bestTop = 0, bestBottom = 0;
    for (int y = 0; y < s.sizeY;) {
        if (rowEmpty(y)) {
            ++y;
            continue;
        }
        const int top = y;
        int bottom = y + 1, gap = 0;
        for (y = top + 1; y < s.sizeY && gap < 3; ++y) {
            if (rowEmpty(y))
                ++gap;
            else {
                gap = 0;
                bottom = y + 1;
            }
        }
        if (bottom - top > bestBottom - bestTop) {
            bestTop = top;
            bestBottom = bottom;
        }
        y = bottom;
    }
    int left = s.sizeX, right = 0;
    for (int y = bestTop; y < bestBottom; ++y)
        for (int x = 0; x < s.sizeX; ++x)
            if (s.at(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    Plane m{right - left, bestBottom - bestTop, {}};
    for (int y = bestTop; y < bestBottom; ++y)
        for (int x = left; x < right; ++x) m.v.push_back(s.at(x, y) != 0 ? 1.0 : 0.0);
    return m;
}

// Sharpens a coverage between 0 and 1: partly covered pixels go toward covered or not.
double sharpen(double a, double amount) {
    const double s = a * a * (3 - 2 * a); // smoothstep
    return a + (s - a) * amount;
}

// `mask` with the gaps of up to `gap` rows between ink above and below filled: the stripes
// under the letters made solid, for the sizes where the gaps would only grey them.
Plane closeRows(const Plane &mask, int gap) {
    Plane m = mask;
    for (int x = 0; x < m.width; ++x)
        for (int y = 0; y < m.height; ++y) {
            if (mask.at(x, y) != 0) continue;
            int up = y, down = y;
            while (up >= 0 && mask.at(x, up) == 0) --up;
            while (down < m.height && mask.at(x, down) == 0) ++down;
            if (up >= 0 && down < m.height && down - up - 1 <= gap)
                m.v[static_cast<std::size_t>(y) * m.width + x] = 1;
        }
    return m;
}

bool writeIcon(const std::string &path, int n, const Linear &scene, int horizonRow,
               const Plane &letters) {
    // The square: as many of the scene's rows as the size shows well (the small icons come
    // closer to the horizon, so that its glow is more than a pixel high), as many columns as
    // make it square on screen, from the middle of the sky.
    const double zoom = n <= 24 ? 0.5 : n <= 48 ? 0.7 : 1.0;
    const double rows = scene.r.height * zoom;
    const double cols = rows * kPixelAspect;
    const double x0 = (scene.r.width - cols) / 2;
    const double y0 = std::clamp(horizonRow - rows * 0.45, 0.0, scene.r.height - rows);
    // The word: 84% of the icon wide (90% at the small sizes), centred across, its middle on
    // the horizon.
    const Plane word = n <= 64 ? closeRows(letters, 2) : letters;
    const double wordW = (n <= 24 ? 0.9 : 0.84) * n;
    const double wordH = wordW * word.height * kPixelAspect / word.width;
    const double horizon = (horizonRow - y0) * n / rows;
    const double wordX = (n - wordW) / 2;
    const double wordY = std::clamp(horizon - wordH / 2, 1.0, n - wordH - 1);
    const double edge = n <= 24 ? 1.0 : n <= 48 ? 0.6 : 0.0;
    // The ink: the darkest purple of the show's night, not black; around it at the small
    // sizes a rim of the horizon's glow, one icon pixel wide, so the word stands out.
    const double ink[3] = {toLinear(14), toLinear(8), toLinear(24)};
    const double glow[3] = {toLinear(255), toLinear(196), toLinear(120)};
    const double rim = n <= 24 ? 0.55 : n <= 64 ? 0.35 : 0.0;
    auto coverage = [&](double i, double j) {
        const double lx0 = (i - wordX) * word.width / wordW;
        const double lx1 = (i + 1 - wordX) * word.width / wordW;
        const double ly0 = (j - wordY) * word.height / wordH;
        const double ly1 = (j + 1 - wordY) * word.height / wordH;
        return sharpen(average(word, lx0, ly0, lx1, ly1), edge);
    };
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(n) * n * 3);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double sx0 = x0 + i * cols / n, sx1 = x0 + (i + 1) * cols / n;
            const double sy0 = y0 + j * rows / n, sy1 = y0 + (j + 1) * rows / n;
            double c[3] = {average(scene.r, sx0, sy0, sx1, sy1),
                           average(scene.g, sx0, sy0, sx1, sy1),
                           average(scene.b, sx0, sy0, sx1, sy1)};
            const double a = coverage(i, j);
            double near = 0;
            if (rim > 0)
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di)
                        near = std::max(near, coverage(i + di, j + dj) * (di && dj ? 0.6 : 1));
            const double g = rim * near * (1 - a);
            for (int k = 0; k < 3; ++k) {
                const double lit = c[k] * (1 - g) + glow[k] * g;
                rgb.push_back(toSrgb(lit * (1 - a) + ink[k] * a));
            }
        }
    return formats::writePngFile(path, n, n, rgb.data());
}

// The sky above the sea, in linear light, as the show puts them: the sky's rows, then the
// water's.
Linear scene(const formats::PaletteFile &pal, const formats::Sprite &sky,
             const formats::Sprite &water) {
    const int w = std::min(sky.sizeX, water.sizeX), h = sky.sizeY + water.sizeY;
    Linear s{{w, h, {}}, {w, h, {}}, {w, h, {}}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t index = y < sky.sizeY ? sky.at(x, y) : water.at(x, y - sky.sizeY);
            const formats::Rgb c =
                index < pal.colours.size() ? pal.colours[index] : formats::Rgb{0, 0, 0};
            s.r.v.push_back(toLinear(formats::eightBitLevel(c.r)));
            s.g.v.push_back(toLinear(formats::eightBitLevel(c.g)));
            s.b.v.push_back(toLinear(formats::eightBitLevel(c.b)));
        }
    return s;
}

// The show's pictures an icon is painted from.
struct Sources {
    Linear picture;
    int horizonRow = 0;
    Plane letters;
};

std::optional<Sources> loadSources(const std::string &data) {
    const auto file = [&](ShowFileId f) { return data + "/" + ShowFiles[f].Name; };
    const auto palBytes = formats::readFile(file(PaletteFile));
    auto pal = palBytes ? formats::readPalette(*palBytes)
                        : formats::Read<formats::PaletteFile>(formats::Fault{0, "cannot read"});
    const auto sky = loadSprite(file(SkyFile));
    const auto water = loadSprite(file(WaterFile));
    const auto studio = loadSprite(file(ProdFile));
    if (!pal || !sky || !water || !studio) {
        std::fprintf(stderr, "icons: cannot read the pictures and the palette in %s\n",
                     data.c_str());
        return std::nullopt;
    }
    return Sources{scene(pal.value(), *sky, *water), sky->sizeY, tallestBand(*studio)};
}

int makeIcons(const std::string &data, const std::string &out) {
    const auto sources = loadSources(data);
    if (!sources) return 1;
    for (int n : kSizes) {
        const std::string dir = out + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec || !writeIcon(dir + "/ruxintro.png", n, sources->picture, sources->horizonRow,
                             sources->letters)) {
            std::fprintf(stderr, "icons: cannot write %s/ruxintro.png\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}

int makeIcon(const std::string &size, const std::string &data, const std::string &file) {
    int n = 0;
    try {
        std::size_t used = 0;
        n = std::stoi(size, &used);
        if (used != size.size()) n = 0;
    } catch (const std::exception &) {
        n = 0;
    }
    if (n < 16 || n > 1024) {
        std::fprintf(stderr, "icons: the size must be 16 to 1024 pixels, not %s\n", size.c_str());
        return 2;
    }
    const auto sources = loadSources(data);
    if (!sources) return 1;
    if (!writeIcon(file, n, sources->picture, sources->horizonRow, sources->letters)) {
        std::fprintf(stderr, "icons: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3) return makeIcons(argv[1], argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--size") return makeIcon(argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "usage: rux_mkicons DATA OUT\n       rux_mkicons --size N DATA FILE\n");
    return 2;
}
