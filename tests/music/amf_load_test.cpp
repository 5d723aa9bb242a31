// The module loader: what each version means, the instrument layouts, sample numbering,
// track table and blocks, the size sum, and the files it refuses.
#include <gtest/gtest.h>
#include <support/scratch.h>

#include <ostream>
#include <string>

#include <formats/bytes.h>

#include "fixtures.h"

using fixtures::basicSong;
using fixtures::load;

namespace {

constexpr int8_t kOrder16[4] = {-63, 63, 63, -63};

// What a version means for channel count, panning and tempo/speed.
struct VersionCase {
    uint8_t version;
    int channels;     // channel count after loading
    int filePanning;  // panning bytes taken from the file (from channel 0)
    int order16Count; // channels that get the default panning instead
    bool tempoFromFile;
};

void PrintTo(const VersionCase &c, std::ostream *os) {
    *os << "version " << int(c.version);
}

class VersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTest, HeaderFieldsFollowTheVersion) {
    const VersionCase vc = GetParam();
    const amfwrite::Song song = basicSong(vc.version);
    const std::vector<uint8_t> bytes = amfwrite::encode(song);
    const size_t instrumentBytes = vc.version >= 10 ? 65 : 59;
    const size_t trailers = vc.version == 1 ? 2 * 3 : 0;
    EXPECT_EQ(bytes.size(), fixtures::headerLength(vc.version) + 2u * song.channelCount +
                                2 * instrumentBytes + 2 * 2 + (3 + 6) + (3 + 3) + trailers + 6);

    auto m = load(bytes);
    ASSERT_TRUE(m) << "moduleError " << moduleError;
    EXPECT_EQ(moduleError, 0);
    EXPECT_EQ(m->type, 3);
    EXPECT_EQ(m->channelCount, vc.channels);
    for (int c = 0; c < 32; ++c) {
        int want = 0;
        if (c < vc.order16Count)
            want = kOrder16[c % 4];
        else if (c < vc.filePanning)
            want = c + 1;
        EXPECT_EQ(m->channelPanning[c], want) << "channel " << c;
    }
    EXPECT_EQ(m->tempo, vc.tempoFromFile ? 100 : 125);
    EXPECT_EQ(m->speed, vc.tempoFromFile ? 3 : 6);
    EXPECT_STREQ(m->name, "Fixture");
    EXPECT_EQ(m->filesize, int32_t(bytes.size()));
    // Instrument fields survive either layout.
    const INSTRUMENT &a = m->instruments[0];
    EXPECT_EQ(a.size, 4u);
    EXPECT_EQ(a.rate, 8000);
    EXPECT_EQ(a.volume, 48);
    EXPECT_EQ(a.loopstart, 1u);
    EXPECT_EQ(a.loopend, 3u);
    EXPECT_STREQ(a.filename, "DRUM.SAM");
    ASSERT_NE(a.sample, nullptr);
    EXPECT_EQ(a.sample[3], 0x40);
}

INSTANTIATE_TEST_SUITE_P(
    AcceptedVersions, VersionTest,
    ::testing::Values(VersionCase{1, 4, 0, 4, false}, VersionCase{8, 4, 0, 4, false},
                      VersionCase{9, 5, 0, 16, false}, VersionCase{10, 5, 0, 16, false},
                      VersionCase{11, 5, 16, 0, false}, VersionCase{12, 5, 32, 0, false},
                      VersionCase{13, 5, 32, 0, true}, VersionCase{14, 5, 32, 0, true},
                      VersionCase{127, 5, 32, 0, true}),
    [](const auto &info) { return "v" + std::to_string(info.param.version); });

TEST(AmfLoad, RefusesOtherVersionsAndSignatures) {
    for (int version : {0, 2, 7, 128, 200, 255}) {
        auto bytes = amfwrite::encode(basicSong(13));
        bytes[3] = uint8_t(version);
        EXPECT_FALSE(load(bytes)) << version;
        EXPECT_EQ(moduleError, -3) << version;
    }
    auto bytes = amfwrite::encode(basicSong(13));
    bytes[2] = 'G';
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(moduleError, -3);
    EXPECT_FALSE(load(std::vector<uint8_t>{'A', 'M'}));
    EXPECT_EQ(moduleError, -3);

    EXPECT_EQ(ampLoadAMF("/nonexistent/ruxintro.amf", 0), nullptr);
    EXPECT_EQ(moduleError, -2);
}

// A refused version is refused even when the rest of the file reads as its accepted
// neighbour's would.
TEST(AmfLoad, RefusesVersionsBesideAcceptedOnes) {
    for (auto [layout, version] : {std::pair{1, 0}, {1, 2}, {8, 7}, {8, 128}, {8, 255}}) {
        auto bytes = amfwrite::encode(basicSong(uint8_t(layout)));
        ASSERT_TRUE(load(bytes));
        bytes[3] = uint8_t(version);
        EXPECT_FALSE(load(bytes)) << version;
        EXPECT_EQ(moduleError, -3) << version;
    }
}

// Instrument fields at their on-disk offsets, written byte by byte over a writer's file.
TEST(AmfLoad, InstrumentLayoutsAtTheirOffsets) {
    struct Layout {
        uint8_t version;
        size_t size, rate, volume, loopstart, loopend;
        bool wide;
    };
    for (const Layout &l :
         {Layout{8, 50, 52, 54, 55, 57, false}, Layout{10, 50, 54, 56, 57, 61, true}}) {
        amfwrite::Song song = basicSong(l.version);
        auto bytes = amfwrite::encode(song);
        const size_t at = fixtures::headerLength(l.version) + 2u * song.channelCount;
        auto put = [&](size_t offset, uint32_t v) {
            if (l.wide)
                formats::putLe32(&bytes.at(at + offset), v);
            else
                formats::putLe16(&bytes.at(at + offset), v);
        };
        put(l.size, 3);
        formats::putLe16(&bytes.at(at + l.rate), 11025);
        bytes[at + l.volume] = 17;
        put(l.loopstart, 2);
        put(l.loopend, 0xFFFF);
        // Sample 1 is now 3 bytes long; the file loses the byte it no longer needs.
        bytes.erase(bytes.end() - 6 + 3);
        auto m = load(bytes);
        ASSERT_TRUE(m) << int(l.version) << " moduleError " << moduleError;
        const INSTRUMENT &a = m->instruments[0];
        EXPECT_EQ(a.size, 3u);
        EXPECT_EQ(a.rate, 11025);
        EXPECT_EQ(a.volume, 17);
        // The old layout's 0xFFFF means no loop; the new one keeps the value.
        EXPECT_EQ(a.loopstart, l.wide ? 2u : 0u);
        EXPECT_EQ(a.loopend, l.wide ? 0xFFFFu : 0u);
        EXPECT_EQ(m->instruments[1].sample[1], 0x60);
    }
}

// Header fields at their on-disk offsets: the writer puts them there and the loader takes
// them from there. Loader and writer share one layout, so a round trip alone would not show
// a field out of place.
TEST(AmfLoad, HeaderFieldsAtTheirOffsets) {
    struct Layout {
        uint8_t version;
        size_t panningBytes;
        size_t tempoAt; // 0: no tempo and speed in the header
    };
    for (const Layout &l :
         {Layout{9, 16, 0}, Layout{11, 16, 0}, Layout{12, 32, 0}, Layout{13, 32, 73}}) {
        auto bytes = amfwrite::encode(basicSong(l.version));
        EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 12), std::string("Fixture\0", 8));
        EXPECT_EQ(bytes[36], 2);                  // instruments
        EXPECT_EQ(bytes[37], 1);                  // patterns
        EXPECT_EQ(bytes[38] | bytes[39] << 8, 2); // tracks
        EXPECT_EQ(bytes[40], 5);                  // channels
        for (size_t c = 0; c < l.panningBytes; ++c) EXPECT_EQ(bytes[41 + c], c + 1) << c;
        if (l.tempoAt) {
            EXPECT_EQ(bytes[l.tempoAt], 100);
            EXPECT_EQ(bytes[l.tempoAt + 1], 3);
            bytes[l.tempoAt] = 90;
            bytes[l.tempoAt + 1] = 7;
        }
        bytes[4] = 'f';
        bytes[41 + l.panningBytes - 1] = uint8_t(-5);
        auto m = load(bytes);
        ASSERT_TRUE(m) << int(l.version) << " moduleError " << moduleError;
        EXPECT_EQ(m->name[0], 'f');
        if (l.version >= 11) { // 9 and 10 take the default panning instead
            EXPECT_EQ(m->channelPanning[l.panningBytes - 1], -5);
        }
        EXPECT_EQ(m->tempo, l.tempoAt ? 90 : 125);
        EXPECT_EQ(m->speed, l.tempoAt ? 7 : 6);
    }
}

TEST(AmfLoad, VersionOneTrailersAreConsumedAndKept) {
    amfwrite::Song song = basicSong(1);
    auto m = load(song);
    ASSERT_TRUE(m) << moduleError;
    const TRACK *t = m->tracks[1];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->size, 2);
    EXPECT_EQ(t->type, 0);
    EXPECT_EQ(t->note[2].timesig, 7);
    EXPECT_EQ(t->note[2].note, 8);
    EXPECT_EQ(t->note[2].velocity, 9);
    // The samples behind the blocks are read from the right place.
    EXPECT_EQ(m->instruments[0].sample[0], 0x10);
    EXPECT_EQ(m->instruments[1].sample[1], 0x60);

    // Every other version has no trailer in the file and an end entry in the spare bytes.
    m = load(basicSong(13));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tracks[1]->note[2].timesig, 0xFF);
    EXPECT_EQ(m->tracks[2]->note[1].timesig, 0xFF);
}

TEST(AmfLoad, PatternsTracksAndSize) {
    auto m = load(basicSong(13));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->patternCount, 1);
    const PATTERN &p = m->patterns[0];
    EXPECT_EQ(p.length, 0);
    EXPECT_EQ(p.track[0], m->tracks[1]);
    EXPECT_EQ(p.track[1], m->tracks[2]);
    EXPECT_EQ(p.track[2], nullptr);
    EXPECT_EQ(p.track[4], m->tracks[1]);
    for (int c = 5; c < 32; ++c) EXPECT_EQ(p.track[c], nullptr);
    EXPECT_EQ(m->tracks[0], nullptr);
    for (int t = 3; t < m->trackCount + 4; ++t) EXPECT_EQ(m->tracks[t], nullptr);
    // Tables 130 + 2 x 65 + (2 + 4) x 4, blocks 3 x 2 + 3 and 3 x 1 + 3, samples 4 + 16, 2 + 16.
    EXPECT_EQ(m->size, 284 + 15 + 38);
}

TEST(AmfLoad, TableSizeIsCountedIn16Bits) {
    amfwrite::Song song = basicSong(13, 1);
    song.patterns.assign(255, {1});
    song.instruments.resize(255, song.instruments[1]);
    song.trackTable.assign(16379, 0);
    song.trackTable[0] = 1;
    song.blocks.resize(1);
    auto m = load(song);
    ASSERT_TRUE(m) << moduleError;
    const int tables = (255 * 130 + 255 * 65 + (16379 + 4) * 4) & 0xFFFF;
    EXPECT_EQ(m->size, tables + 9 + 20 + 18);
}

TEST(AmfLoad, EmptyPatternOrInstrumentTableIsOutOfMemory) {
    amfwrite::Song song = basicSong(13);
    song.patterns.clear();
    EXPECT_FALSE(load(song));
    EXPECT_EQ(moduleError, -1);
    song = basicSong(13);
    song.instruments.clear();
    EXPECT_FALSE(load(song));
    EXPECT_EQ(moduleError, -1);
}

TEST(AmfLoad, SamplesAreNumberedByFirstUse) {
    amfwrite::Song song = basicSong(13);
    song.instruments.resize(4, song.instruments[0]);
    const uint32_t numbers[4] = {1, 0, 1, 2}, sizes[4] = {3, 9, 8, 2};
    for (int i = 0; i < 4; ++i) {
        song.instruments[size_t(i)].sample = numbers[i];
        song.instruments[size_t(i)].size = sizes[i];
    }
    song.samples = {{1, 2, 3}, {4, 5}};
    const auto bytes = amfwrite::encode(song);
    auto m = load(bytes);
    ASSERT_TRUE(m) << moduleError;
    EXPECT_EQ(m->instruments[0].sample, m->instruments[2].sample);
    EXPECT_EQ(m->instruments[1].sample, nullptr);
    ASSERT_NE(m->instruments[3].sample, nullptr);
    EXPECT_NE(m->instruments[3].sample, m->instruments[0].sample);
    EXPECT_EQ(m->instruments[0].sample[2], 3);
    EXPECT_EQ(m->instruments[3].sample[1], 5);
    EXPECT_EQ(m->instruments[2].size, 8u); // kept, though the sample it shares is 3 bytes
    EXPECT_EQ(m->size, 130 + 4 * 65 + 24 + 15 + (3 + 16) + (2 + 16));

    // A sample of length 0 has no bytes and leaves its instruments without a sample.
    song.instruments[0].size = 0;
    song.samples[0].clear();
    m = load(song);
    ASSERT_TRUE(m) << moduleError;
    EXPECT_EQ(m->instruments[0].sample, nullptr);
    EXPECT_EQ(m->instruments[2].sample, nullptr);
    EXPECT_EQ(m->instruments[3].sample[0], 4);
}

TEST(AmfLoad, TrackTableNamesBlocks) {
    amfwrite::Song song = basicSong(13, 3);
    song.patterns = {{1, 2, 3}};
    song.trackTable = {2, 0, 1};
    auto m = load(song);
    ASSERT_TRUE(m) << moduleError;
    ASSERT_NE(m->tracks[1], nullptr);
    ASSERT_NE(m->tracks[3], nullptr);
    EXPECT_EQ(m->tracks[1]->size, 1); // block 2
    EXPECT_EQ(m->tracks[1]->note[0].note, 62);
    EXPECT_EQ(m->tracks[2], nullptr);
    EXPECT_EQ(m->tracks[3]->size, 2); // block 1
    EXPECT_EQ(m->patterns[0].track[0], m->tracks[1]);
    EXPECT_EQ(m->patterns[0].track[1], nullptr);
    EXPECT_EQ(m->patterns[0].track[2], m->tracks[3]);

    // Several track numbers may play one block; a block of 0 entries is an empty track.
    song.trackTable = {1, 1, 2};
    song.blocks[1].entries.clear();
    m = load(song);
    ASSERT_TRUE(m) << moduleError;
    EXPECT_EQ(m->tracks[1], m->tracks[2]);
    EXPECT_EQ(m->tracks[3], nullptr);
    EXPECT_EQ(m->size, 130 + 130 + 28 + 9 + 38);
}

// A block that no track number names, and an empty block, are read past in every version
// (an empty block has no trailer in version 1): the block and samples behind them are read
// from their places, and the unnamed block still counts in the size.
TEST(AmfLoad, UnnamedAndEmptyBlocksAreReadPast) {
    for (uint8_t version : {1, 13}) {
        amfwrite::Song song = basicSong(version);
        const amfwrite::Block played = song.blocks[1];
        song.blocks = {song.blocks[0], amfwrite::Block{}, played};
        song.trackTable = {3, 3};
        auto m = load(song);
        ASSERT_TRUE(m) << int(version) << " moduleError " << moduleError;
        ASSERT_NE(m->tracks[1], nullptr);
        EXPECT_EQ(m->tracks[1], m->tracks[2]);
        EXPECT_EQ(m->tracks[1]->size, 1);
        EXPECT_EQ(m->tracks[1]->note[0].note, 62);
        EXPECT_EQ(m->tracks[1]->note[1].timesig, version == 1 ? 7 : 0xFF);
        EXPECT_EQ(m->instruments[0].sample[0], 0x10);
        EXPECT_EQ(m->instruments[1].sample[1], 0x60);
        EXPECT_EQ(m->size, 284 + 9 + 6 + 38);
    }
}

// Files that break the format's limits, or end before a part the loader needs.
struct BadCase {
    const char *what;
    void (*spoil)(amfwrite::Song &);
    int error;
};

void PrintTo(const BadCase &c, std::ostream *os) {
    *os << c.what;
}

class BadFileTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadFileTest, IsRefused) {
    amfwrite::Song song = basicSong(13);
    GetParam().spoil(song);
    EXPECT_FALSE(load(song));
    EXPECT_EQ(moduleError, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BadFileTest,
    ::testing::Values(
        BadCase{"NoChannels", [](amfwrite::Song &s) { s.channelCount = 0; }, -3},
        BadCase{"ThirtyThreeChannels",
                [](amfwrite::Song &s) {
                    s.channelCount = 33;
                    s.patterns[0].resize(33, 0);
                },
                -3},
        BadCase{"TempoTwo", [](amfwrite::Song &s) { s.tempo = 2; }, -3},
        BadCase{"TooManyTracks", [](amfwrite::Song &s) { s.trackTable.resize(16380, 0); }, -3},
        BadCase{"TrackNumberAboveCount", [](amfwrite::Song &s) { s.patterns[0][1] = 3; }, -3},
        BadCase{"SampleNumberSkipped", [](amfwrite::Song &s) { s.instruments[0].sample = 2; }, -3},
        BadCase{"SampleNumberHighBits",
                [](amfwrite::Song &s) { s.instruments[1].sample = 0x10002; }, -3},
        BadCase{"SampleTooLong",
                [](amfwrite::Song &s) {
                    s.instruments[1].size = 65520;
                    s.samples[1].resize(65520);
                },
                -3},
        BadCase{"BlockTooLong",
                [](amfwrite::Song &s) {
                    s.blocks[1].entries.resize(21844, {0, 60, 64});
                },
                -3},
        BadCase{"SampleCutShort", [](amfwrite::Song &s) { s.samples[1].pop_back(); }, -2},
        BadCase{"BlocksMissing", [](amfwrite::Song &s) { s.trackTable[1] = 9; }, -2}),
    [](const auto &info) { return std::string(info.param.what); });

TEST(AmfLoad, EveryTruncationIsRefused) {
    // Cut short anywhere before its last sample byte, a file loads no module; the full
    // largest sample at 65,519 bytes still loads.
    for (uint8_t version : {1, 9, 13}) {
        const auto bytes = amfwrite::encode(basicSong(version));
        for (size_t n = 0; n < bytes.size(); ++n) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
            EXPECT_FALSE(load(cut)) << int(version) << " at " << n;
            EXPECT_EQ(moduleError, n < 3 ? -3 : -2) << int(version) << " at " << n;
        }
    }
    amfwrite::Song song = basicSong(13);
    song.instruments[1].size = 65519;
    song.samples[1].resize(65519, 0x80);
    EXPECT_TRUE(load(song)) << moduleError;
}

TEST(AmfLoad, FileLoaderStoresOptionsAndFileSize) {
    const auto bytes = amfwrite::encode(basicSong(13));
    const std::string path = (testsupport::scratchDir() / "amf_load_test.amf").string();
    testsupport::writeFile(path, bytes);
    moduleError = 99;
    fixtures::ModulePtr m(ampLoadAMF(path.c_str(), 0x12345));
    ASSERT_TRUE(m);
    EXPECT_EQ(moduleError, 0);
    EXPECT_EQ(loadOptions, 0x2345);
    EXPECT_EQ(m->filesize, int32_t(bytes.size()));
}

TEST(AmfLoad, NameNeedNotEndWithZero) {
    amfwrite::Song song = basicSong(13);
    song.name = std::string(32, 'N');
    auto m = load(song);
    ASSERT_TRUE(m);
    EXPECT_EQ(std::string(m->name, 32), std::string(32, 'N'));
}

} // namespace
