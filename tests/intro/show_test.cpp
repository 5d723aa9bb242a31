// The whole show on our data, seen through one run's trace and mixed sound: the quotation's
// fade, the credits' dimming white, the story lines, the end at pattern 12 with 64 fade
// frames, and the music fading with the picture.
#include "runner.h"

#include <formats/wav.h>

#include <cmath>

namespace {

using namespace intro_test;

// Plays the show once to its own end, with no key and no frame limit, and checks the recorded
// trace and sound against the expected course. SetUpTestSuite keeps the run's status, output and
// trace in statics that the tests only read. Positions are looked up with firstAt, and the frame
// number it returns also serves as an index into the trace. Only the story line test renders
// again, to get page dumps. The constant is one frame's length in seconds, about 0.01427, or some
// 70 frames a second.
constexpr double kFrame = 800.0 * 449.0 / 25175000.0;

// Reads the first of the three levels alone: "60,60,60" gives 60, but "0,63,0" gives 0, so it
// suits greys and not the green text.
int level(const std::string &rgb) {
    return std::stoi(rgb.substr(0, rgb.find(',')));
}

class Show : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(dataCopy("show"));
        RunResult r = render(*dir_, {"--wav", (*dir_ / "show.wav").string()});
        // Kept rather than asserted here, so that a failed run is reported by the test that checks
        // the status.
        status_ = r.status;
        out_ = new std::string(r.out);
        trace_ = new std::vector<TraceLine>(std::move(r.trace));
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete out_;
        delete trace_;
    }
    static const std::vector<TraceLine> &trace() { return *trace_; }
    // The first line at this position, or -1.
    static long firstAt(int pattern, int row = -1) {
        // A negative row matches any row of the pattern. The result can index trace() because line
        // k holds frame k.
        for (const TraceLine &l : trace())
            if (l.pattern == pattern && (row < 0 || l.row == row)) return l.frame;
        return -1;
    }
    static fs::path *dir_;
    static int status_;
    static std::string *out_;
    static std::vector<TraceLine> *trace_;
};
fs::path *Show::dir_ = nullptr;
int Show::status_ = -1;
std::string *Show::out_ = nullptr;
std::vector<TraceLine> *Show::trace_ = nullptr;

TEST_F(Show, EndsByItselfAtPattern12With64FadeFramesAndStatusZero) {
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(*out_, "");
    const long end = firstAt(12);
    ASSERT_GT(end, 0);
    EXPECT_EQ(static_cast<long>(trace().size()), end + 1 + 64);
    EXPECT_EQ(trace()[0].pattern, -1) << "frame 0 is the start-up's retrace, before the sound";
    EXPECT_EQ(trace()[1].pattern, 0);
    EXPECT_EQ(trace()[1].row, 0);
}

// Frame k is drawn from the position at line k - 1 (the clock stands still while drawing).
TEST_F(Show, TheQuotationRisesBy2ToGrey60ThenFallsBy2) {
    EXPECT_EQ(trace()[1].c3, "2,2,2");
    int peak = 0;
    for (long k = 2; k < firstAt(1); ++k) {
        const TraceLine &before = trace()[static_cast<std::size_t>(k - 1)];
        const int was = level(before.c3), now = level(trace()[static_cast<std::size_t>(k)].c3);
        const int step = before.row < 32 ? std::min(2, 60 - was) : -std::min(2, was);
        ASSERT_EQ(now - was, step) << "line " << k;
        peak = std::max(peak, now);
    }
    // The steps alone would also pass if row 32 came before the rise was over.
    EXPECT_EQ(peak, 60);
}

TEST_F(Show, EachCreditShowsColour1FromWhiteDimmingBy3To3) {
    for (int pattern = 1; pattern <= 4; ++pattern) {
        std::vector<int> levels;
        // The position comes from line k - 1 and the colour from line k, for the reason given
        // above the quotation's test.
        for (std::size_t k = 1; k < trace().size(); ++k)
            if (trace()[k - 1].pattern == pattern && trace()[k - 1].row < 43)
                levels.push_back(level(trace()[k].c1));
        // The level reaches 3 at i = 20, as 63 - 3 x 20 = 3, so more than 25 frames also show that
        // it stays there.
        ASSERT_GT(levels.size(), 25u) << "pattern " << pattern;
        for (std::size_t i = 0; i < levels.size(); ++i)
            ASSERT_EQ(levels[i], std::max(63 - 3 * static_cast<int>(i), 3))
                << "pattern " << pattern << ", frame " << i << " of the credit";
    }
}

TEST_F(Show, FromPattern4TheTextIsGreen63) {
    // Starts one line late because the frame at firstAt(4) was still drawn from pattern 3's
    // position. It runs to the last line, so the fade frames must report the same colour.
    for (long k = firstAt(4) + 1; k < static_cast<long>(trace().size()); ++k)
        ASSERT_EQ(trace()[static_cast<std::size_t>(k)].c3, "0,63,0") << k;
}

TEST_F(Show, AStoryLineStaysOnScreenForRows0To49) {
    // The first line whose row is 50 still shows the line; the one after has cleared it.
    for (int pattern : {5, 10}) {
        const long at50 = firstAt(pattern, 50);
        ASSERT_GT(at50, 0);
        fs::path dump = testsupport::scratchDir() / ("dump" + std::to_string(pattern));
        // Stopping after at50 + 2 makes at50 + 1 the last frame, so just the two frames in
        // question are dumped. This run writes its trace over the first one's file, but trace()
        // was already read into memory.
        RunResult r = render(*dir_, {"--stop-after", std::to_string(at50 + 2), "--dump-from",
                                     std::to_string(at50), "--dump-dir", dump.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        auto textPixels = [&](long frame) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05ld.page", frame);
            const auto page = readFile(dump / name);
            int n = 0;
            // Counts pixels of colour 3 in the text's band, rows 170-177. The call to at() throws
            // on a page that is too short instead of reading past it.
            for (int y = 170; y < 178; ++y)
                for (int x = 5; x < 316; ++x)
                    n += page.at(static_cast<std::size_t>(y * 320 + x)) == 3;
            return n;
        };
        EXPECT_GT(textPixels(at50), 100) << "pattern " << pattern;
        EXPECT_EQ(textPixels(at50 + 1), 0) << "pattern " << pattern;
    }
}

TEST_F(Show, TheSoundStartsAtTimeZeroAndFadesOverTheLast64Frames) {
    auto read = formats::readWav(readFile(*dir_ / "show.wav"));
    ASSERT_TRUE(read) << read.fault().what;
    const formats::Wav &w = read.value();
    ASSERT_EQ(w.format.bits, 16);
    const int channels = w.format.channels;
    const double rate = w.format.rate;
    auto rms = [&](double from, double to) {
        const auto a = static_cast<std::size_t>(from * rate) * channels;
        // samples holds bytes, two to a sample, so half its size is the number of samples over all
        // channels. The cap lets a range reach past the end of the sound.
        const auto b =
            std::min(static_cast<std::size_t>(to * rate) * channels, w.samples.size() / 2);
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) {
            // Joins the low byte and the high byte, then the cast restores the sign: bytes 0x00
            // and 0x80 give -32768.
            const auto s = static_cast<std::int16_t>(w.samples[2 * i] | w.samples[2 * i + 1] << 8);
            sum += double(s) * s;
        }
        // The range must hold at least one sample, as the mean divides by b - a.
        return std::sqrt(sum / double(b - a));
    };
    // Frame k is shown at (k + 1) periods; the sound runs to the last frame.
    const double last = trace().back().time;
    const double duration = double(w.samples.size()) / 2 / channels / rate;
    // The tolerance is less than one frame's 0.0143 s, so a sound one frame too long or too short
    // fails.
    EXPECT_NEAR(duration, last, 0.011);
    EXPECT_EQ(rms(0, trace()[0].time), 0) << "silence before the sound starts";
    const double fadeStart = trace()[static_cast<std::size_t>(firstAt(12))].time;
    EXPECT_NEAR(last - fadeStart, 64 * kFrame, 1e-6);
    const double before = rms(fadeStart - 0.5, fadeStart);
    EXPECT_GT(before, 1000);
    // The fade lasts 64 frames, about 0.91 s, so its last 0.1 s covers only the quietest seven or
    // so.
    EXPECT_LT(rms(last - 0.1, last), 0.25 * before);
    // Compares two stretches within the fade, so a sound that stayed level until a sudden cut at
    // the end would fail.
    EXPECT_LT(rms(last - 0.3, last - 0.2), rms(fadeStart, fadeStart + 0.1));
}

} // namespace
