// The generated score, as our loader and libopenmpt see it: its shape, the patterns the show
// times itself by, and its sound (levels per pattern, no clipping, no DC offset).
#include <gtest/gtest.h>

#include <cmath>
#include <libopenmpt/libopenmpt.hpp>
#include <map>

#include "fixtures.h"

namespace {

const std::string kScore = std::string(RUX_TEST_DATA) + "/ruxintro.amf";

class Score : public ::testing::Test {
  protected:
    void SetUp() override {
        module_.reset(ampLoadAMF(kScore.c_str(), 0));
        ASSERT_TRUE(module_) << kScore << ": moduleError " << moduleError;
    }
    fixtures::ModulePtr module_;
};

TEST_F(Score, ShapeAndTiming) {
    const MODULE &m = *module_;
    EXPECT_GE(m.patternCount, 14);
    EXPECT_GE(m.channelCount, 4);
    EXPECT_LE(m.channelCount, 8);
    EXPECT_EQ(m.tempo, 125);
    EXPECT_EQ(m.speed, 6);
    std::FILE *f = std::fopen(kScore.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'A');
    std::fseek(f, 3, SEEK_SET);
    EXPECT_EQ(std::fgetc(f), 13);
    std::fclose(f);
}

// Patterns 0-11 must play all 64 rows: no break, jump or tempo change in any of their tracks.
// Every entry is in row order, names an instrument that exists, and sits on rows 0-63.
TEST_F(Score, StoryPatternsPlayEveryRow) {
    const MODULE &m = *module_;
    for (int p = 0; p < m.patternCount; ++p) {
        for (int c = 0; c < m.channelCount; ++c) {
            const TRACK *t = m.patterns[p].track[c];
            if (!t) continue;
            int row = 0;
            for (int e = 0; e < t->size; ++e) {
                const NOTE &n = t->note[e];
                EXPECT_GE(n.timesig, row) << p << "/" << c;
                EXPECT_LE(n.timesig, 63);
                row = n.timesig;
                if (n.note == CMDINSTRUMENT) {
                    EXPECT_LT(n.velocity, m.instrumentCount);
                }
                if (p <= 11) {
                    EXPECT_NE(n.note, CMDBREAK) << p << "/" << c;
                    EXPECT_NE(n.note, CMDGOTO) << p << "/" << c;
                    EXPECT_NE(n.note, CMDTEMPO) << p << "/" << c;
                    EXPECT_NE(n.note, CMDEXTTEMPO) << p << "/" << c;
                }
            }
        }
    }
}

TEST_F(Score, InstrumentsAreEightBitSamplesLoopedInside) {
    const MODULE &m = *module_;
    int looped = 0;
    for (int i = 0; i < m.instrumentCount; ++i) {
        const INSTRUMENT &ins = m.instruments[i];
        ASSERT_NE(ins.sample, nullptr) << i;
        EXPECT_GT(ins.size, 0u);
        EXPECT_GT(ins.rate, 0);
        if (ins.loopend) {
            ++looped;
            EXPECT_LT(ins.loopstart, ins.loopend);
            EXPECT_LE(ins.loopend, ins.size);
        }
    }
    EXPECT_GE(m.instrumentCount, 4);
    EXPECT_GE(looped, 2);
}

// Rendered through libopenmpt as the player hands it over: 64 rows of 0.12 s per pattern,
// peaks below full scale, no DC offset, and a level that builds from the opening to the
// climax.
TEST_F(Score, SoundsBuildWithoutClipping) {
    const auto bytes = amfwrite::encode(amfwrite::fromModule(*module_));
    openmpt::module mod(bytes);
    EXPECT_EQ(mod.get_num_orders(), module_->patternCount);
    EXPECT_NEAR(mod.get_duration_seconds(), module_->patternCount * 64 * 0.12, 0.01);

    constexpr int rate = 22050;
    std::map<int, std::pair<double, long>> power;
    std::vector<float> left(1024), right(1024);
    double peak = 0, sum = 0;
    long frames = 0;
    for (;;) {
        const int order = mod.get_current_order();
        const size_t n = mod.read(rate, left.size(), left.data(), right.data());
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) {
            peak = std::max({peak, double(std::fabs(left[i])), double(std::fabs(right[i]))});
            sum += left[i] + right[i];
            power[order].first += left[i] * left[i] + right[i] * right[i];
        }
        power[order].second += long(n);
        frames += long(n);
    }
    auto dbfs = [&](int order) {
        return 10 * std::log10(power[order].first / (2.0 * double(power[order].second)));
    };
    EXPECT_LT(peak, 0.9);
    EXPECT_LT(std::fabs(sum / (2.0 * double(frames))), 0.005);
    EXPECT_LT(dbfs(0), dbfs(3));
    EXPECT_LT(dbfs(3), dbfs(7));
    EXPECT_LT(dbfs(7), dbfs(11));
    for (int p = 1; p <= 11; ++p) {
        EXPECT_GT(dbfs(p), -30) << p;
        EXPECT_LT(dbfs(p), -10) << p;
    }
}

} // namespace
