// Round trips: a loaded module written back (fromModule + encode) loads as the same module,
// and our version 13 encoding plays in libopenmpt with the same shape and duration.
#include <gtest/gtest.h>

#include <algorithm>

#include <libopenmpt/libopenmpt.hpp>

#include "fixtures.h"

using fixtures::basicSong;
using fixtures::load;

namespace {

// Every field the loader fills, compared between two modules.
void expectSameModule(const MODULE &a, const MODULE &b) {
    EXPECT_EQ(std::string(a.name, 32), std::string(b.name, 32));
    EXPECT_EQ(a.channelCount, b.channelCount);
    // Panning covers the full 32 entries, not just channelCount of them, so the bytes for channels
    // a module does not use must survive the trip too.
    EXPECT_EQ(0, std::memcmp(a.channelPanning, b.channelPanning, 32));
    EXPECT_EQ(a.tempo, b.tempo);
    EXPECT_EQ(a.speed, b.speed);
    // This stops the comparison here because the loop below indexes both instrument arrays by a's
    // count. An ASSERT leaves only this function, so the calling test goes on.
    ASSERT_EQ(a.instrumentCount, b.instrumentCount);
    for (int i = 0; i < a.instrumentCount; ++i) {
        const INSTRUMENT &x = a.instruments[i], &y = b.instruments[i];
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(0, std::memcmp(x.name, y.name, 32));
        EXPECT_EQ(0, std::memcmp(x.filename, y.filename, 13));
        EXPECT_EQ(x.size, y.size);
        EXPECT_EQ(x.rate, y.rate);
        EXPECT_EQ(x.volume, y.volume);
        EXPECT_EQ(x.loopstart, y.loopstart);
        EXPECT_EQ(x.loopend, y.loopend);
        ASSERT_EQ(x.sample == nullptr, y.sample == nullptr);
        if (x.sample) {
            // A size mismatch above is reported without stopping, so the smaller size keeps the
            // comparison within both buffers.
            EXPECT_EQ(0, std::memcmp(x.sample, y.sample, uint16_t(std::min(x.size, y.size))));
        }
    }
    ASSERT_EQ(a.patternCount, b.patternCount);
    for (int p = 0; p < a.patternCount; ++p) {
        for (int c = 0; c < 32; ++c) {
            const TRACK *x = a.patterns[p].track[c], *y = b.patterns[p].track[c];
            ASSERT_EQ(x == nullptr, y == nullptr) << p << "/" << c;
            if (!x) continue;
            ASSERT_EQ(x->size, y->size);
            // An entry takes three bytes, so a track of size 2 compares 6 bytes.
            EXPECT_EQ(0, std::memcmp(x->note, y->note, 3u * x->size));
        }
    }
}

TEST(AmfRoundTrip, LoadedModuleWritesBackTheSame) {
    for (uint8_t version : {1, 8, 10, 13}) {
        auto first = load(basicSong(version));
        ASSERT_TRUE(first) << int(version);
        // Version 1, for example, is written as 13 and then as 1, and both results must match the
        // first load.
        for (uint8_t target : {uint8_t(13), version}) {
            if (target < 9 && first->channelCount != 4) continue;
            auto second = load(amfwrite::fromModule(*first, target));
            ASSERT_TRUE(second) << int(version) << "->" << int(target) << ": " << moduleError;
            expectSameModule(*first, *second);
        }
    }
}

TEST(AmfRoundTrip, SharedTracksAndSamplesStayShared) {
    amfwrite::Song song = basicSong(13, 3);
    // Track numbers count from 1, so numbers 1 and 3 both play block 2 and number 2 plays nothing.
    // Block 1 is left without a user, which is why one block comes back.
    song.trackTable = {2, 0, 2};
    song.patterns = {{1, 3, 2}, {3, 0, 1}};
    // The copy also names sample 1, so three instruments share two samples.
    song.instruments.push_back(song.instruments[0]);
    auto first = load(song);
    ASSERT_TRUE(first);
    const amfwrite::Song back = amfwrite::fromModule(*first);
    EXPECT_EQ(back.blocks.size(), 1u);
    EXPECT_EQ(back.samples.size(), 2u);
    EXPECT_EQ(back.patterns[1][0], 1); // the smallest track number playing that track
    auto second = load(back);
    ASSERT_TRUE(second);
    expectSameModule(*first, *second);
    // The addresses are compared, not the bytes: instruments 0 and 2 must point at one buffer
    // after loading.
    EXPECT_EQ(second->instruments[0].sample, second->instruments[2].sample);
}

// Our version 13 encoding in libopenmpt: channels, orders, patterns, 64 rows each and the
// duration those rows take at the module's tempo and speed.
TEST(AmfRoundTrip, Version13PlaysInLibopenmpt) {
    // Version 8 gives the fixture 4 channels, so each pattern added below has four entries.
    amfwrite::Song song = basicSong(8);
    song.patterns.push_back({2, 0, 1, 1});
    song.patterns.push_back({0, 0, 0, 2});
    auto loaded = load(song);
    ASSERT_TRUE(loaded);
    for (auto [tempo, speed] : {std::pair{125, 6}, std::pair{150, 4}}) {
        loaded->tempo = uint8_t(tempo);
        loaded->speed = uint8_t(speed);
        const auto bytes = amfwrite::encode(amfwrite::fromModule(*loaded));
        openmpt::module mod(bytes);
        EXPECT_EQ(mod.get_num_channels(), loaded->channelCount);
        EXPECT_EQ(mod.get_num_orders(), loaded->patternCount);
        EXPECT_EQ(mod.get_num_patterns(), loaded->patternCount);
        for (int p = 0; p < mod.get_num_patterns(); ++p) EXPECT_EQ(mod.get_pattern_num_rows(p), 64);
        // tempo x 50 / 125 ticks a second, speed ticks a row.
        const double row = speed / (tempo * 50 / 125.0);
        // With three patterns, 125 and 6 give 50 ticks a second, 0.12 s a row and 23.04 s in all;
        // 150 and 4 give 60 ticks a second and 12.8 s.
        EXPECT_NEAR(mod.get_duration_seconds(), 64 * row * loaded->patternCount, 0.01);
    }
}

} // namespace
