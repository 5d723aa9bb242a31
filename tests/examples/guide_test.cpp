// The guide's programs (examples/guide) and bounce, each run headless into a scratch folder:
// each exits 0 without a word and writes the PNGs its step is about, and each PNG shows
// what the step does, computed here from the toolkit's rules and the demo's own files.
#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <gtest/gtest.h>
#include <support/process.h>
#include <support/scratch.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using formats::RgbImage;

// The PNGs a run wrote, by name without ".png".
using Pngs = std::map<std::string, RgbImage>;

// A six-bit level as the PNGs show it.
std::uint32_t Expand(std::uint32_t v) {
    return formats::eightBitLevel(static_cast<std::uint8_t>(v));
}
std::uint32_t Shown(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return Expand(r) << 16 | Expand(g) << 8 | Expand(b);
}
std::uint32_t Grey(std::uint32_t level) {
    return Shown(level, level, level);
}

// Entry c of built-in palette 1: grey, red, green and blue ramps of 64 levels.
std::uint32_t Palette1(int c) {
    const std::uint32_t v = static_cast<std::uint32_t>(c & 63);
    return Shown(c < 128 ? v : 0, (c < 64 || (c >= 128 && c < 192)) ? v : 0,
                 (c < 64 || c >= 192) ? v : 0);
}

const RgbImage &Png(const Pngs &pngs, const std::string &name) {
    static const RgbImage none;
    auto it = pngs.find(name);
    if (it == pngs.end()) {
        ADD_FAILURE() << name << ".png was not written";
        return none;
    }
    EXPECT_EQ(it->second.width, 320) << name;
    EXPECT_EQ(it->second.height, 200) << name;
    return it->second;
}

// Every pixel's colour, counted.
std::map<std::uint32_t, int> Colours(const RgbImage &png) {
    std::map<std::uint32_t, int> n;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) ++n[png.at(x, y)];
    return n;
}

// A data file of the demo's; a failure when it cannot be read.
std::vector<std::uint8_t> DataFile(const char *name) {
    auto bytes = formats::readFile(std::string(RUX_DATA_DIR) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// The demo's screen file as LoadSCR shows it on a page of 0s: its pixels in its colours.
std::vector<std::uint32_t> DemoPicture() {
    const auto scr = formats::readScreen(DataFile("demo.scr"));
    std::vector<std::uint32_t> rgb;
    if (!scr) return rgb;
    for (std::uint8_t v : scr.value().pixels) {
        const formats::Rgb c = v < 255 ? scr.value().colours[v] : formats::Rgb{0, 0, 0};
        rgb.push_back(Shown(c.r, c.g, c.b));
    }
    return rgb;
}

void ExpectPicture(const RgbImage &png, const std::vector<std::uint32_t> &picture,
                   const std::string &name) {
    if (png.rgb.empty() || picture.size() != 320u * 200u) return;
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) wrong += png.at(x, y) != picture[y * 320 + x] ? 1 : 0;
    EXPECT_EQ(wrong, 0) << name << " differs from demo.scr in its colours";
}

// The demo's ball, frame `frame`, at (x0, y0) in palette 1: every drawn pixel in place.
void ExpectBall(const RgbImage &png, int frame, int x0, int y0, const std::string &name) {
    const auto read = formats::readSprite(DataFile("demo.spr"), 4);
    if (png.rgb.empty() || !read) return;
    const formats::Sprite &ball = read.value();
    int drawn = 0, wrong = 0;
    for (int y = 0; y < ball.sizeY; ++y)
        for (int x = 0; x < ball.sizeX; ++x)
            if (const int v = ball.at(x, y, frame)) {
                ++drawn;
                wrong += png.at(x0 + x, y0 + y) != Palette1(v) ? 1 : 0;
            }
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(wrong, 0) << name << ": the ball's frame " << frame << " at " << x0 << "," << y0;
}

void Window(const Pngs &pngs) {
    const RgbImage &p = Png(pngs, "01_window");
    if (p.rgb.empty()) return;
    const std::uint32_t orange = Shown(63, 48, 0), blue = Shown(0, 0, 40);
    EXPECT_EQ(p.at(100, 60), orange);
    EXPECT_EQ(p.at(219, 139), orange);
    EXPECT_EQ(p.at(101, 61), blue);
    EXPECT_EQ(p.at(160, 100), blue);
    EXPECT_EQ(p.at(99, 60), 0u);
    EXPECT_EQ(p.at(220, 140), 0u);
    const auto n = Colours(p);
    EXPECT_EQ(n.size(), 3u);
    EXPECT_EQ(n.at(blue), 118 * 78);
}

// Cell of entry c in the grid of 02_palette.
std::uint32_t Cell(const RgbImage &png, int c) {
    return png.at(c % 16 * 20 + 10, c / 16 * 12 + 6);
}

void Palette(const Pngs &pngs) {
    const RgbImage &ramps = Png(pngs, "02_ramps");
    const RgbImage &cycled = Png(pngs, "02_cycled");
    if (ramps.rgb.empty() || cycled.rgb.empty()) return;
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(Cell(ramps, c), Palette1(c)) << "entry " << c;
        // Each of the 16 steps moves entry c + 1's colour to entry c.
        EXPECT_EQ(Cell(cycled, c), c < 64 ? Grey((c + 16) % 64) : Palette1(c)) << "entry " << c;
    }
}

void Sprite(const Pngs &pngs) {
    for (int frame : {0, 20, 40}) {
        const std::string name = "03_frame_" + std::to_string(frame);
        const RgbImage &p = Png(pngs, name);
        ExpectBall(p, frame / 4 % 4, frame * 4, 96, name);
        if (p.rgb.empty()) continue;
        // The background is back where the ball was two frames before, and under the floor.
        if (frame > 0) {
            EXPECT_EQ(p.at(frame * 4 - 3, 96 + 12), Grey(36)) << name;
        }
        EXPECT_EQ(p.at(300, 10), Grey(36)) << name;
        EXPECT_EQ(p.at(300, 150), Palette1(70)) << name;
    }
    ExpectBall(Png(pngs, "03_end"), 59 / 4 % 4, 59 * 4, 96, "03_end");
}

void FirstFade(const Pngs &pngs) {
    // No retrace before the fade's second step shows a level above 2: no flash.
    for (int k = 0; k < 4; ++k) {
        const std::string name = "04_retrace_" + std::to_string(k);
        const RgbImage &p = Png(pngs, name);
        if (p.rgb.empty()) continue;
        EXPECT_LE(*std::max_element(p.rgb.begin(), p.rgb.end()), Expand(2)) << name;
    }
    EXPECT_EQ(pngs.count("04_retrace_4"), 0u);
    ExpectPicture(Png(pngs, "04_faded_in"), DemoPicture(), "04_faded_in");
}

void Text(const Pngs &pngs) {
    const RgbImage &p = Png(pngs, "05_text");
    if (p.rgb.empty()) return;
    const auto font = formats::readFont(DataFile("demo.fnt"));
    ASSERT_TRUE(font);
    std::set<std::uint32_t> inks{0};
    for (const formats::Rgb &c : font.value().colours) inks.insert(Shown(c.r, c.g, c.b));
    // Each line's inked columns: from x on (0), centred on x (1), ending left of x (2).
    struct Line {
        int y, left, right;
    } lines[] = {
        {40, 8, 8 + 13 * 8}, {90, 160 - 14 * 8 / 2, 160 + 14 * 8 / 2}, {140, 312 - 13 * 8, 312}};
    for (const Line &l : lines) {
        int minX = 320, maxX = -1, ink = 0;
        for (int y = l.y; y < l.y + 15; ++y)
            for (int x = 0; x < 320; ++x)
                if (p.at(x, y) != 0) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x), ++ink;
                    EXPECT_TRUE(inks.count(p.at(x, y)))
                        << x << "," << y << " not in the font's colours";
                }
        EXPECT_GT(ink, 100) << "line at " << l.y;
        EXPECT_GE(minX, l.left) << "line at " << l.y;
        EXPECT_LT(minX, l.left + 8) << "line at " << l.y;
        EXPECT_LT(maxX, l.right) << "line at " << l.y;
        EXPECT_GE(maxX, l.right - 8) << "line at " << l.y;
    }
    int ink = 0;
    for (const auto &[colour, count] : Colours(p)) ink += colour != 0 ? count : 0;
    int inLines = 0;
    for (const Line &l : lines)
        for (int y = l.y; y < l.y + 15; ++y)
            for (int x = 0; x < 320; ++x) inLines += p.at(x, y) != 0 ? 1 : 0;
    EXPECT_EQ(ink, inLines) << "ink outside the three lines";
}

void Fades(const Pngs &pngs) {
    const std::vector<std::uint32_t> picture = DemoPicture();
    // The first step from white leaves every level at 62 or 63.
    const RgbImage &first = Png(pngs, "06_fade3_first");
    if (!first.rgb.empty()) {
        EXPECT_GE(*std::min_element(first.rgb.begin(), first.rgb.end()), Expand(62));
    }
    ExpectPicture(Png(pngs, "06_fade3_in"), picture, "06_fade3_in");
    EXPECT_EQ(Colours(Png(pngs, "06_fade0_black")), (std::map<std::uint32_t, int>{{0, 64000}}));
    ExpectPicture(Png(pngs, "06_fadeto_back"), picture, "06_fadeto_back");
    EXPECT_EQ(Colours(Png(pngs, "06_fade1_white")),
              (std::map<std::uint32_t, int>{{0xFFFFFF, 64000}}));
}

void Frames(const Pngs &pngs) {
    std::set<std::string> names;
    for (const auto &entry : pngs) names.insert(entry.first);
    EXPECT_EQ(names, (std::set<std::string>{"07_retrace_0", "07_retrace_16", "07_retrace_32",
                                            "07_retrace_48", "07_retrace_64", "07_shown"}));
    EXPECT_EQ(Colours(Png(pngs, "07_retrace_0")), (std::map<std::uint32_t, int>{{0, 64000}}));
    // Retrace k >= 2 comes after k - 2 steps of the cycle; the screen at the end after 63.
    const struct {
        const char *name;
        int steps;
    } shots[] = {{"07_retrace_16", 14},
                 {"07_retrace_32", 30},
                 {"07_retrace_48", 46},
                 {"07_retrace_64", 62},
                 {"07_shown", 63}};
    for (const auto &s : shots) {
        const RgbImage &p = Png(pngs, s.name);
        if (p.rgb.empty()) continue;
        for (int c = 0; c < 64; ++c)
            EXPECT_EQ(p.at(c * 5 + 2, 100), Grey((c + s.steps) % 64)) << s.name << " entry " << c;
    }
}

void Bounce(const Pngs &pngs) {
    for (int n = 0; n < 4; ++n) {
        const RgbImage &p = Png(pngs, "bounce_" + std::to_string(n));
        if (n == 0 || p.rgb.empty()) continue;
        const RgbImage &before = Png(pngs, "bounce_" + std::to_string(n - 1));
        EXPECT_NE(p.rgb, before.rgb) << "bounce_" << n;
    }
    EXPECT_EQ(pngs.size(), 4u);
}

struct Case {
    const char *program; // under the build's examples/
    bool dirOnly;        // takes DIR rather than --headless DIR
    void (*check)(const Pngs &);
};
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.program;
}

const Case kCases[] = {
    {"guide/01_window", false, Window}, {"guide/02_palette", false, Palette},
    {"guide/03_sprite", false, Sprite}, {"guide/04_first_fade", false, FirstFade},
    {"guide/05_text", false, Text},     {"guide/06_fades", false, Fades},
    {"guide/07_frames", true, Frames},  {"standalone/bounce", false, Bounce},
};

class Example : public testing::TestWithParam<Case> {};

TEST_P(Example, RunsHeadlessIntoThePngsOfItsStep) {
    const Case &c = GetParam();
    const fs::path dir = testsupport::scratchDir() / "png";
    fs::create_directories(dir);
    std::vector<std::string> args{dir.string()};
    if (!c.dirOnly) args.insert(args.begin(), "--headless");
    const auto run = testsupport::runProgram(std::string(RUX_EXAMPLES_DIR) + "/" + c.program, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    Pngs pngs;
    for (const auto &entry : fs::directory_iterator(dir)) {
        const auto file = formats::readFile(entry.path().string());
        ASSERT_TRUE(file) << entry.path();
        const auto png = formats::readPng(*file);
        ASSERT_TRUE(png) << entry.path();
        pngs.emplace(entry.path().stem().string(), png.value());
    }
    c.check(pngs);
}

// A PNG that cannot be written is told: writeShownPng and writeRetracePng return false.
TEST(FramesOut, AFolderThatIsNotThereFailsTheRun) {
    const fs::path dir = testsupport::scratchDir() / "missing";
    const auto run =
        testsupport::runProgram(std::string(RUX_EXAMPLES_DIR) + "/guide/07_frames", {dir.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "07_frames: a PNG could not be written\n");
    EXPECT_FALSE(fs::exists(dir));
}

std::string Name(const testing::TestParamInfo<Case> &info) {
    std::string n = fs::path(info.param.program).filename().string();
    std::replace_if(
        n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); },
        '_');
    return "p" + n;
}

INSTANTIATE_TEST_SUITE_P(Guide, Example, testing::ValuesIn(kCases), Name);

} // namespace
