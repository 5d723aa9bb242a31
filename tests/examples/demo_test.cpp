// The toolkit demo, run headless in a scratch folder holding a copy of its files: it exits 0
// with one PNG per scene, and each PNG shows a thing its scene is about, checked against the
// demo's own files where there is one.
#include <formats/file.h>
#include <formats/font.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using formats::RgbImage;

const char *const kScenes[] = {"01_palette0", "02_palette1", "03_palette2", "04_palette3",
                               "05_cycle",    "06_fade",     "07_text",     "08_boxes",
                               "09_screen",   "10_raw",      "11_sprite"};

// A six-bit level as the PNGs show it.
std::uint32_t Shown(formats::Rgb c) {
    auto e = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    return e(c.r) << 16 | e(c.g) << 8 | e(c.b);
}

class ToolkitDemo : public testing::Test {
  protected:
    // Runs the demo once for the suite: a folder of its files, and the PNGs it writes.
    static void SetUpTestSuite() {
        const fs::path dir = testsupport::scratchDir();
        data = dir / "data";
        fs::create_directories(data);
        for (const char *f : {"demo.fnt", "demo.spr", "demo.scr", "demo.raw", "demo.rpl"})
            fs::copy_file(fs::path(RUX_DATA_DIR) / f, data / f);
        run = testsupport::runProgram(TOOLKIT_DEMO_PATH, {"--headless", (dir / "png").string()},
                                      data.string());
        for (const char *scene : kScenes) {
            const auto file =
                formats::readFile((dir / "png" / (std::string(scene) + ".png")).string());
            if (!file) continue;
            const auto png = formats::readPng(*file);
            if (png) pngs.emplace(scene, png.value());
        }
    }
    static void TearDownTestSuite() { pngs.clear(); }

    // The PNG of `scene`, or a failure when it is missing.
    static const RgbImage &Png(const std::string &scene) {
        static const RgbImage none;
        auto it = pngs.find(scene);
        if (it == pngs.end()) {
            ADD_FAILURE() << scene << ".png was not written";
            return none;
        }
        return it->second;
    }

    static inline fs::path data;
    static inline testsupport::ProcessResult run;
    static inline std::map<std::string, RgbImage> pngs;
};

TEST_F(ToolkitDemo, ExitsZeroWithOnePngPerScene) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    for (const char *scene : kScenes) {
        const RgbImage &png = Png(scene);
        EXPECT_EQ(png.width, 320) << scene;
        EXPECT_EQ(png.height, 200) << scene;
    }
}

TEST_F(ToolkitDemo, ItsFilesReadStrictlyAndTheFontDrawsCodes33To126InEntries9To14) {
    const auto fnt = formats::readFont(*formats::readFile((data / "demo.fnt").string()));
    ASSERT_TRUE(fnt) << fnt.fault().what;
    for (unsigned c = 0; c < 256; ++c) {
        EXPECT_EQ(fnt.value().blank(c), c < 33 || c > 126) << c;
        for (std::uint8_t v : fnt.value().glyph(c)) ASSERT_TRUE(v == 0 || (v >= 9 && v <= 14)) << c;
    }
    const auto spr = formats::readSprite(*formats::readFile((data / "demo.spr").string()), 4);
    ASSERT_TRUE(spr) << spr.fault().what;
    const auto scr = formats::readScreen(*formats::readFile((data / "demo.scr").string()));
    ASSERT_TRUE(scr) << scr.fault().what;
    for (std::uint8_t v : scr.value().pixels) ASSERT_NE(v, 255) << "colour 255 is not the file's";
}

// The colour of the grid cell of entry c in the palette scenes.
std::uint32_t Cell(const RgbImage &png, int c) {
    return png.at((c % 16) * 20 + 10, (c / 16) * 12 + 6);
}

TEST_F(ToolkitDemo, PaletteScenesShowTheFourBuiltInPalettes) {
    const RgbImage &p0 = Png("01_palette0");
    if (p0.rgb.empty()) return;
    EXPECT_EQ(std::set<std::uint8_t>(p0.rgb.begin(), p0.rgb.end()), std::set<std::uint8_t>{0});
    const struct {
        const char *scene;
        int entry;
        formats::Rgb colour;
    } cells[] = {
        {"02_palette1", 63, {63, 63, 63}},
        {"02_palette1", 127, {63, 0, 0}},
        {"02_palette1", 255, {0, 0, 63}},
        {"03_palette2", 251, {63, 63, 63}},
        {"03_palette2", 107, {0, 63, 63}},
        {"03_palette2", 252, {0, 0, 60}}, // not touched: still palette 1's
        {"04_palette3", 1, {0, 63, 63}},
        {"04_palette3", 14, {63, 0, 63}},
        {"04_palette3", 16, {0, 0, 29}}, // not touched: still palette 2's
    };
    for (const auto &c : cells)
        EXPECT_EQ(Cell(Png(c.scene), c.entry), Shown(c.colour)) << c.scene << " entry " << c.entry;
}

TEST_F(ToolkitDemo, CycleShowsItsRainbowAndFadeEndsAtThePaletteFound) {
    const RgbImage &cycle = Png("05_cycle");
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 320; x += 2) colours.insert(cycle.at(x, y));
    EXPECT_GE(colours.size(), 90u);
    EXPECT_EQ(Png("06_fade").at(0, 0), Shown({32, 0, 0})); // entry 96 of palette 1
}

TEST_F(ToolkitDemo, TextIsLeftCentredAndRightOfColumn160) {
    const RgbImage &text = Png("07_text");
    if (text.rgb.empty()) return;
    const std::uint32_t background = text.at(0, 0), guide = text.at(160, 25);
    // The lit columns of the rows of each line, guide excluded.
    auto span = [&](int top) {
        int first = 320, last = -1;
        for (int y = top; y < top + 15; ++y)
            for (int x = 0; x < 320; ++x)
                if (text.at(x, y) != background && !(x == 160 && text.at(x, y) == guide)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last);
    };
    EXPECT_EQ(span(30).first, 160);
    const auto centred = span(60);
    EXPECT_LT(centred.first, 160);
    EXPECT_GT(centred.second, 160);
    EXPECT_NEAR(centred.first + centred.second, 320, 9);
    EXPECT_LE(span(90).second, 159);
    EXPECT_GT(span(90).second, 150);
}

TEST_F(ToolkitDemo, BoxesShowTheShadowBelowAndRightOfTheThirdBox) {
    const RgbImage &boxes = Png("08_boxes");
    if (boxes.rgb.empty()) return;
    const std::uint32_t background = boxes.at(5, 100);
    EXPECT_EQ(boxes.at(298, 80), 0u); // right band, five columns wide
    EXPECT_EQ(boxes.at(300, 80), 0u);
    EXPECT_EQ(boxes.at(301, 80), background);
    EXPECT_EQ(boxes.at(230, 125), 0u);        // bottom band
    EXPECT_EQ(boxes.at(298, 42), background); // the band starts five rows below the top
    EXPECT_EQ(boxes.at(60, 80), background);  // Rect draws the outline only
    EXPECT_NE(boxes.at(20, 80), background);
    EXPECT_NE(boxes.at(160, 80), background); // SolidRect fills it
}

TEST_F(ToolkitDemo, PicturesShowTheirFilesInTheirOwnColours) {
    const auto scr = formats::readScreen(*formats::readFile((data / "demo.scr").string()));
    const auto raw = formats::readRawImage(*formats::readFile((data / "demo.raw").string()));
    const auto rpl = formats::readRawPalette(*formats::readFile((data / "demo.rpl").string()));
    ASSERT_TRUE(scr && raw && rpl);
    const RgbImage &screen = Png("09_screen"), &rawPng = Png("10_raw");
    if (screen.rgb.empty() || rawPng.rgb.empty()) return;
    int wrong = 0;
    // Below the captions every pixel is the file's, through the file's colours; raw pixels
    // of 0 show colour 0, which the demo keeps black.
    for (int y = 12; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::size_t i = std::size_t(y) * 320 + x;
            wrong += screen.at(x, y) != Shown(scr.value().colours[scr.value().pixels[i]]);
            const std::uint8_t r = raw.value().pixels[i];
            wrong += rawPng.at(x, y) != (r ? Shown(rpl.value().byEntry[r]) : 0u);
        }
    EXPECT_EQ(wrong, 0);
    int white = 0; // the caption, in colour 255, which LoadSCR leaves as it was
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < 320; ++x) white += screen.at(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 50);
}

TEST_F(ToolkitDemo, SpriteIsClippedAtColumn319AndRow192) {
    const auto scr = formats::readScreen(*formats::readFile((data / "demo.scr").string()));
    ASSERT_TRUE(scr);
    const RgbImage &sprite = Png("11_sprite");
    if (sprite.rgb.empty()) return;
    int ball = 0, column319 = 0;
    for (int y = 0; y < 192; ++y) {
        column319 += sprite.at(319, y) != 0;
        for (int x = 280; x < 319; ++x) {
            const std::size_t i = std::size_t(y) * 320 + x;
            ball += sprite.at(x, y) != Shown(scr.value().colours[scr.value().pixels[i]]);
        }
    }
    EXPECT_EQ(column319, 0);
    EXPECT_GT(ball, 100) << "the ball crosses the right edge in the last frame";
    int band = 0; // rows 192-199: black but for the caption's white
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < 320; ++x) band += sprite.at(x, y) != 0 && sprite.at(x, y) != 0xFFFFFF;
    EXPECT_EQ(band, 0);
}

} // namespace
