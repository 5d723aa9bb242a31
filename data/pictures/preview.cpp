// Draws as the intro does: the sky twice, 318 columns apart, clipped to columns 0-318 and
// rows 0-191 with colour 0 transparent; each water row opaque over columns 0-318, rotated
// left by its phase, which grows 1 + 15q/SizeY per frame and wraps by 319; then the credits,
// centred, "vorlan.spr" with its first 294 pixels cleared.
#include "preview.h"

#include "picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace pictures {
namespace {

constexpr int kW = 320, kH = 200, kOutWidth = 960;
using Screen = std::vector<std::uint8_t>;

void drawClipped(Screen &s, const Picture &p, int x0, int y0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const int sx = x0 + x, sy = y0 + y;
            if (sx < 0 || sx > 318 || sy < 0 || sy > 191) continue;
            if (const std::uint8_t c = p.at(x, y)) s[sy * kW + sx] = c;
        }
}

void drawWater(Screen &s, const Picture &water, int frame) {
    std::vector<float> phase(static_cast<std::size_t>(water.height), 0.0f);
    for (int f = 0; f < frame; ++f)
        for (int q = 0; q < water.height; ++q) {
            phase[q] = phase[q] + 15.0f * static_cast<float>(q) / static_cast<float>(water.height);
            phase[q] = phase[q] + 1.0f;
            while (phase[q] > 319.0f) phase[q] -= 319.0f;
        }
    // Water starts at row 82 and stops at the screen's edge, so at most 118 of its rows appear.
    for (int q = 0; q < water.height && 82 + q < kH; ++q) {
        const int shift = static_cast<int>(phase[q]);
        // The phase wraps by 319 but the column by 320, so the picture must be at least 320
        // columns wide.
        for (int x = 0; x < 319; ++x) s[(82 + q) * kW + x] = water.at((x + shift) % 320, q);
    }
}

bool load(const std::string &dir, const char *name, Picture &out) {
    auto p = readSprite(dir + "/" + name);
    if (!p) {
        std::fprintf(stderr, "pictures: cannot read %s/%s\n", dir.c_str(), name);
        return false;
    }
    out = std::move(*p);
    return true;
}

} // namespace

bool writePreview(const std::string &dataDir, const PreviewFrame &what,
                  const std::string &pngPath) {
    // Holds 256 three-byte entries; the file's closing record is left unread.
    std::array<std::uint8_t, 768> pal{};
    {
        std::FILE *f = std::fopen((dataDir + "/intro2.pal").c_str(), "rb");
        if (!f || std::fread(pal.data(), 1, pal.size(), f) != pal.size()) {
            std::fprintf(stderr, "pictures: cannot read %s/intro2.pal\n", dataDir.c_str());
            if (f) std::fclose(f);
            return false;
        }
        std::fclose(f);
    }
    // Bytes 3 to 5 are colour 1, which the file stores as black. This must follow the read, or the
    // file would overwrite the chosen level.
    pal[3] = pal[4] = pal[5] = static_cast<std::uint8_t>(what.headingLevel);
    Picture sky, water, prod, gameby, artby, musicby, harto, duvan;
    // Every sprite is loaded whatever the scene, so a missing credit picture fails even scene 0.
    if (!load(dataDir, "sky.spr", sky) || !load(dataDir, "iwater.spr", water) ||
        !load(dataDir, "prod.spr", prod) || !load(dataDir, "gameby.spr", gameby) ||
        !load(dataDir, "artby.spr", artby) || !load(dataDir, "musicby.spr", musicby) ||
        !load(dataDir, "harto.spr", harto) || !load(dataDir, "vorlan.spr", duvan))
        return false;
    // Index 0 is transparent in drawClipped, so the cleared pixels let the background through.
    // They are counted in row order, and the minimum guards a picture smaller than that.
    std::fill_n(duvan.pixels.begin(), std::min<std::size_t>(294, duvan.pixels.size()), 0);

    Screen s(kW * kH, 0);
    // At frame 100 the two copies of the sky start at columns -100 and 218, the second filling in
    // where the first has scrolled away.
    const int scroll = what.frame % 320;
    drawClipped(s, sky, -scroll, 33);
    drawClipped(s, sky, 318 - scroll, 33);
    // Drawn after the sky because its rows are opaque, and before the credits, which would
    // otherwise be covered.
    drawWater(s, water, what.frame);
    auto centred = [&s](const Picture &p, int y) { drawClipped(s, p, (320 - p.width) / 2, y); };
    switch (what.scene) {
    case 1:
        centred(prod, 50);
        break;
    case 2:
        centred(gameby, 50), centred(harto, 85);
        break;
    case 3:
        centred(artby, 31), centred(harto, 100), centred(duvan, 69);
        break;
    case 4:
        centred(musicby, 50), centred(harto, 85);
        break;
    default:
        break;
    }

    // The corner is clamped first because the size limits depend on it: cropX 300 with cropW 320
    // leaves 20 columns. The size never falls below 1, which also keeps the zoom's division valid.
    const int cx = std::clamp(what.cropX, 0, kW - 1), cy = std::clamp(what.cropY, 0, kH - 1);
    const int cw = std::clamp(what.cropW, 1, kW - cx), ch = std::clamp(what.cropH, 1, kH - cy);
    // Whole-number zoom keeps the pixels square and equal, so the output may fall short of 960:
    // 100 columns give zoom 9 and 900 pixels.
    const int zoom = std::max(1, kOutWidth / cw);
    const int outW = cw * zoom, outH = ch * zoom;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(outW) * outH * 3);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            const std::uint8_t c = s[(cy + y / zoom) * kW + cx + x / zoom];
            for (int k = 0; k < 3; ++k) {
                // Six-bit levels are stretched to eight bits, 63 becoming 255 and 32 becoming 129.
                const int level = pal[c * 3 + k] & 63;
                rgb[(static_cast<std::size_t>(y) * outW + x) * 3 + k] =
                    static_cast<std::uint8_t>(level * 255 / 63);
            }
        }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(outW);
    img.height = static_cast<png_uint_32>(outH);
    img.format = PNG_FORMAT_RGB;
    // The zero stride tells libpng that the rows are tightly packed, and RGB needs no colour map.
    if (!png_image_write_to_file(&img, pngPath.c_str(), 0, rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "pictures: cannot write %s: %s\n", pngPath.c_str(), img.message);
        return false;
    }
    return true;
}

} // namespace pictures
