// The whole show through the presenter on a machine whose clock its sound device paces, the
// device holding 20, 60 or 200 ms, and once with its clock 500 parts per million slow: every
// retrace's picture goes up, in order, and is the headless picture of that retrace (palette
// and pixels), at the moment the device plays that retrace's sound.
#include "runner.h"

#include <cmath>

namespace {

using namespace intro_test;

constexpr int kRate = 13000;

struct PacedCase {
    int leadMs;
    double speed;
};

void PrintTo(const PacedCase &c, std::ostream *os) {
    *os << c.leadMs << " ms at " << c.speed;
}

struct Presented {
    std::string time;
    double at = 0, wall = 0;
    long long heard = 0, lead = 0;
    std::string pal, crc;
};

class PacedShow : public testing::TestWithParam<PacedCase> {
  protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(dataCopy("paced"));
        reference_ = new std::vector<TraceLine>(render(*dir_, {}).trace);
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete reference_;
    }
    static fs::path *dir_;
    static std::vector<TraceLine> *reference_;
};
fs::path *PacedShow::dir_ = nullptr;
std::vector<TraceLine> *PacedShow::reference_ = nullptr;

TEST_P(PacedShow, EveryPictureIsTheHeadlessOneOfItsRetraceAndGoesUpWhenItsSoundIsHeard) {
    const auto [leadMs, speed] = GetParam();
    const std::vector<TraceLine> &ref = *reference_;
    ASSERT_GT(ref.size(), 6000u);
    const fs::path out = testsupport::scratchDir() / "presented.tsv";
    const testsupport::ProcessResult r =
        testsupport::runProgram(PACED_SHOW_PATH, {dir_->string(), std::to_string(leadMs),
                                                  std::to_string(speed), out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Presented> shown;
    {
        std::ifstream in(out);
        Presented p;
        while (in >> p.time >> p.wall >> p.heard >> p.lead >> p.pal >> p.crc) {
            p.at = std::stod(p.time);
            shown.push_back(p);
        }
    }
    // Every retrace of the headless run, in order, with its picture.
    ASSERT_EQ(shown.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "%.6f", ref[i].time);
        ASSERT_EQ(shown[i].time, time) << "picture " << i;
        ASSERT_EQ(shown[i].pal, ref[i].pal) << "palette of retrace " << ref[i].frame;
        ASSERT_EQ(shown[i].crc, ref[i].crc) << "pixels of retrace " << ref[i].frame;
    }
    // The sound opens at the start-up's retrace, the last before the music (pattern -1):
    // the headless sound of time t is its frame (t - that) x rate, here after the device's
    // lead of silence. Each picture after it goes up as that frame of its retrace is heard;
    // the last, beyond the sound written, when the output closes.
    double opened = 0;
    for (const TraceLine &l : ref)
        if (l.pattern < 0) opened = l.time;
    std::size_t onSound = 0;
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i].at <= opened) {
            EXPECT_NEAR(shown[i].wall, shown[i].at, 1e-6) << "before the sound, at its retrace";
            continue;
        }
        const auto frame = static_cast<long long>(
            std::llround(static_cast<double>(shown[i].lead) + (shown[i].at - opened) * kRate));
        ASSERT_GE(shown[i].heard, frame - 1) << "early: retrace at " << shown[i].time;
        ASSERT_LE(shown[i].heard, frame + 1) << "late: retrace at " << shown[i].time;
        ++onSound;
    }
    EXPECT_GT(onSound, 6000u);
    EXPECT_EQ(shown.back().lead, std::llround(leadMs / 1000.0 * kRate));
}

INSTANTIATE_TEST_SUITE_P(Devices, PacedShow,
                         testing::Values(PacedCase{20, 1}, PacedCase{60, 1}, PacedCase{200, 1},
                                         PacedCase{60, 0.9995}),
                         [](const testing::TestParamInfo<PacedCase> &p) {
                             return std::to_string(p.param.leadMs) + "ms" +
                                    (p.param.speed < 1 ? "Slow" : "");
                         });

} // namespace
