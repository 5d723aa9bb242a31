// ruxrender's quick looks: the picture of one music position (--at) and the pictures of the
// credit changes with their contact sheet (--credits), each against the same frame of a run
// that writes every frame it is asked for (--png-dir), and the moments a run never reaches.
#include "runner.h"

#include <formats/png.h>

#include <map>
#include <set>

namespace {

using namespace intro_test;
using Args = std::vector<std::string>;

// A run's picture, decoded.
formats::RgbImage pictureIn(const fs::path &png) {
    const std::vector<unsigned char> bytes = readFile(png);
    auto read = formats::readPng({bytes.data(), bytes.size()});
    if (!read) ADD_FAILURE() << png << " cannot be read";
    return read ? read.value() : formats::RgbImage{};
}

std::string frameName(long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05ld.png", frame);
    return name;
}

// The positions of a whole show, frame by frame, from its trace.
const std::vector<TraceLine> &wholeShow() {
    static const std::vector<TraceLine> trace = render(dataCopy("preview_show"), {}).trace;
    return trace;
}

// The first retrace at which the music reads `pattern`:`row`.
long firstAt(int pattern, int row) {
    for (const TraceLine &l : wholeShow())
        if (l.pattern == pattern && l.row == row) return l.frame;
    ADD_FAILURE() << "the show never reads " << pattern << ":" << row;
    return -1;
}

// Frame `frame` as a run that writes frames to PNG writes it.
formats::RgbImage fullRenderFrame(long frame) {
    static std::map<long, formats::RgbImage> made;
    if (auto f = made.find(frame); f != made.end()) return f->second;
    fs::path dir = dataCopy("preview_full_" + std::to_string(frame));
    RunResult r =
        render(dir, {"--stop-after", std::to_string(frame + 1), "--png-every",
                     std::to_string(std::max(frame, 1L)), "--png-dir", (dir / "png").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return made[frame] = pictureIn(dir / "png" / frameName(frame));
}

void expectSamePicture(const formats::RgbImage &got, const formats::RgbImage &want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.rgb == want.rgb) << "the pictures differ";
}

// A frame is drawn at the position the music had at the retrace before it; the loop's first
// frame, at the player's first position, read at the retrace that shows it.
TEST(RuxrenderPreview, AtWritesTheFirstPictureDrawnAtThePositionAndEndsTheRun) {
    const struct {
        const char *at;
        long frame;
    } cases[] = {
        {"0:0", 1},                   // the first frame of the loop
        {"2:0", firstAt(2, 0) + 1},   // the heading comes, white
        {"2:00", firstAt(2, 0) + 1},  // the row in two digits
        {"3:21", firstAt(3, 21) + 1}, // the credits dimmed
        {"12:0", firstAt(12, 0) + 1}, // in the closing fade
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.at);
        fs::path dir = dataCopy("preview_at");
        const fs::path png = dir / "at.png";
        fs::remove(png);
        RunResult r = render(dir, {"--at", c.at, "--png", png.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        expectSamePicture(pictureIn(png), fullRenderFrame(c.frame));
        EXPECT_EQ(r.trace.size(), static_cast<std::size_t>(c.frame + 1)) << "the run ends there";
        EXPECT_NE(r.err.find("written: " + (dir / "trace.tsv").string() + ", " + png.string()),
                  std::string::npos)
            << r.err;
    }
    // The picture the retrace that reads 2:0 shows is still the one drawn before it.
    EXPECT_TRUE(fullRenderFrame(firstAt(2, 0)).rgb != fullRenderFrame(firstAt(2, 0) + 1).rgb);
}

// A credit comes at row 0 of patterns 1 to 4 and goes at row 43, all of a pattern's at once.
TEST(RuxrenderPreview, CreditsWritesEachChangeAsTheFullRunShowsItAndASheetOfThemAll) {
    fs::path dir = dataCopy("preview_credits");
    const fs::path out = dir / "credits";
    RunResult r = render(dir, {"--credits", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<long> frames;
    for (int pattern = 1; pattern <= 4; ++pattern)
        for (int row : {0, 43}) frames.push_back(firstAt(pattern, row) + 1);
    std::set<std::string> names = {"sheet.png"};
    for (long f : frames) names.insert(frameName(f));
    std::set<std::string> written;
    for (const auto &e : fs::directory_iterator(out)) written.insert(e.path().filename());
    EXPECT_EQ(written, names);

    // Pattern 3's three credits come in one picture; pattern 4's go in another.
    expectSamePicture(pictureIn(out / frameName(frames[4])), fullRenderFrame(frames[4]));
    expectSamePicture(pictureIn(out / frameName(frames[7])), fullRenderFrame(frames[7]));
    EXPECT_NE(r.err.find("ruxrender: credits at frame " + std::to_string(frames[4]) +
                         ", 3:00: +artby.spr +harto.spr +vorlan.spr\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("ruxrender: credits at frame " + std::to_string(frames[7]) +
                         ", 4:43: -musicby.spr -harto.spr\n"),
              std::string::npos)
        << r.err;

    // Four pictures in a row, 4 pixels apart and around, each with its label below it.
    const formats::RgbImage sheet = pictureIn(out / "sheet.png");
    ASSERT_EQ(sheet.width, 4 + 4 * (320 + 4));
    const int cellHeight = (sheet.height - 4) / 2;
    ASSERT_GT(cellHeight, 200 + 16);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(frames[k]);
        const formats::RgbImage frame = pictureIn(out / frameName(frames[k]));
        const int x0 = 4 + static_cast<int>(k % 4) * (320 + 4);
        const int y0 = 4 + static_cast<int>(k / 4) * cellHeight;
        int differ = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) differ += sheet.at(x0 + x, y0 + y) != frame.at(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// A moment the run never reaches fails it, and nothing is left of the output asked for.
TEST(RuxrenderPreview, AMomentNeverReachedEndsTheRunWithStatusOne) {
    fs::path dir = dataCopy("preview_never");
    const std::string png = (dir / "at.png").string(), credits = (dir / "credits").string();
    const struct {
        Args args;
        std::string line;
    } cases[] = {
        {{"--at", "13:0", "--png", png},
         "the music never reached 13:00; stopped after 6525 frames"},
        {{"--at", "2:0", "--png", png, "--stop-after", "1000"},
         "the music never reached 2:00; stopped after 1000 frames"},
        {{"--at", "1:50", "--png", png, "--key-at", "600"},
         "the music never reached 1:50; stopped after 665 frames"},
        {{"--credits", credits, "--stop-after", "500"},
         "no credit came or went; stopped after 500 frames"},
        {{"--at", "2:0", "--png", "/dev/full"},
         "/dev/full: cannot be written: No space left on device; stopped after"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        RunResult r = render(dir, c.args);
        EXPECT_EQ(r.status, 1);
        // The last line: libpng may have told its own words of a failed write before it.
        const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
        EXPECT_EQ(r.err.find("ruxrender: " + c.line, last == std::string::npos ? 0 : last + 1),
                  last == std::string::npos ? 0 : last + 1)
            << r.err;
        EXPECT_FALSE(fs::exists(png));
        EXPECT_FALSE(fs::exists(dir / "at.partial.png"));
        EXPECT_FALSE(fs::exists(credits));
    }
}

} // namespace
