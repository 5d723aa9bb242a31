// Where the loader says a module file's sections stand (ampMapAMF): on the generated score and
// on the writer's fixtures of every layout, the bytes at each offset are what the loaded
// module holds; and a refused file is refused as ampLoadAMFMemory refuses it, at the field or
// record that breaks the rules.
#include <gtest/gtest.h>

#include <formats/bytes.h>
#include <formats/file.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>

#include "fixtures.h"

using fixtures::basicSong;

namespace {

using Bytes = std::vector<uint8_t>;

struct Mapped {
    AMFLAYOUT layout;
    fixtures::ModulePtr module;
};

Mapped map(const Bytes &file) {
    Mapped m;
    m.module.reset(ampMapAMF(file.data(), file.size(), &m.layout));
    return m;
}

// Every section of `file`, read at the offsets the layout gives, against the loaded module.
void expectLayoutHolds(const Bytes &file, const std::string &what) {
    SCOPED_TRACE(what);
    const Mapped mapped = map(file);
    const AMFLAYOUT &l = mapped.layout;
    ASSERT_TRUE(mapped.module) << "moduleError " << moduleError;
    const MODULE &m = *mapped.module;
    const fixtures::ModulePtr loaded = fixtures::load(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(l.error, 0);
    EXPECT_EQ(l.refusal, AMFTAKEN);
    EXPECT_EQ(m.size, loaded->size);

    EXPECT_EQ(file[l.versionAt], l.version);
    EXPECT_EQ(file[l.instrumentCountAt], m.instrumentCount);
    EXPECT_EQ(file[l.patternCountAt], m.patternCount);
    EXPECT_EQ(formats::le16(&file[l.trackCountAt]), m.trackCount);
    if (l.channelCountAt != AMFNOWHERE) {
        EXPECT_EQ(file[l.channelCountAt], m.channelCount);
    }
    if (l.tempoAt != AMFNOWHERE) {
        EXPECT_EQ(file[l.tempoAt], m.tempo);
        EXPECT_EQ(file[l.speedAt], m.speed);
    }
    EXPECT_EQ(l.channelCount, m.channelCount);

    // The pattern table, right behind the header.
    EXPECT_EQ(l.patternsAt, l.headerLength);
    ASSERT_EQ(l.patternTracks.size(), std::size_t{m.patternCount} * m.channelCount);
    for (unsigned p = 0; p < m.patternCount; ++p)
        for (unsigned c = 0; c < m.channelCount; ++c) {
            const std::size_t e = std::size_t{p} * m.channelCount + c;
            EXPECT_EQ(formats::le16(&file[l.patternsAt + 2 * e]), l.patternTracks[e]);
            EXPECT_EQ(m.patterns[p].track[c], m.tracks[l.patternTracks[e]]);
        }

    // The instruments: each record's name where the layout puts it.
    EXPECT_EQ(l.instrumentsAt, l.patternsAt + 2 * l.patternTracks.size());
    for (unsigned i = 0; i < m.instrumentCount; ++i)
        EXPECT_EQ(std::memcmp(&file[l.instrumentsAt + i * l.instrumentLength + 1],
                              m.instruments[i].name, sizeof m.instruments[i].name),
                  0)
            << "instrument " << i;

    // The track table and the blocks: each track's entries, and the trailer or end entry
    // behind them, where its block stands.
    EXPECT_EQ(l.trackTableAt, l.instrumentsAt + m.instrumentCount * l.instrumentLength);
    ASSERT_EQ(l.trackBlocks.size(), m.trackCount + 1u);
    for (unsigned t = 1; t <= m.trackCount; ++t) {
        EXPECT_EQ(formats::le16(&file[l.trackTableAt + 2 * (t - 1)]), l.trackBlocks[t]);
        const TRACK *track = m.tracks[t];
        if (!track) continue;
        const std::size_t at = l.blockAt.at(l.trackBlocks[t]);
        EXPECT_EQ(formats::le16(&file[at]), track->size) << "track " << t;
        const std::size_t bytes = 3 * (track->size + (l.version == 1 ? 1u : 0u));
        EXPECT_EQ(std::memcmp(&file[at + 3], track->note, bytes), 0) << "track " << t;
    }
    EXPECT_EQ(l.blockAt.at(1), l.trackTableAt + 2 * m.trackCount);

    // The samples end the file, in the order the instruments first name them.
    std::set<const uint8_t *> seen;
    std::size_t at = l.samplesAt;
    for (unsigned i = 0; i < m.instrumentCount; ++i) {
        const INSTRUMENT &ins = m.instruments[i];
        if (!ins.sample || !seen.insert(ins.sample).second) continue;
        const std::size_t length = uint16_t(ins.size);
        EXPECT_EQ(std::memcmp(&file[at], ins.sample, length), 0) << "instrument " << i;
        at += length;
    }
    EXPECT_EQ(at, file.size());
}

TEST(AmfLayout, HoldsForTheGeneratedScore) {
    const auto score = formats::readFile(RUX_TEST_DATA "/ruxintro.amf");
    ASSERT_TRUE(score);
    expectLayoutHolds(*score, "ruxintro.amf");
}

TEST(AmfLayout, HoldsForEveryLayoutOfTheFixture) {
    for (uint8_t version : {1, 8, 9, 10, 11, 12, 13}) {
        amfwrite::Song song = basicSong(version);
        // Block 2, which no track names, is walked past.
        song.blocks.insert(song.blocks.begin() + 1, song.blocks[0]);
        song.blocks[1].entries.push_back({9, CMDGOTO, 0});
        song.trackTable = {1, 3};
        expectLayoutHolds(amfwrite::encode(song), "version " + std::to_string(version));
    }
}

// A refused file: what the layout says was refused, and where.
struct Refusal {
    const char *name;
    void (*spoil)(Bytes &file, const AMFLAYOUT &good); // given the good file's layout
    uint8_t refusal;
    std::size_t (*at)(const AMFLAYOUT &good);
};

void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

class AmfRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(AmfRefusal, ShowsWhereTheLoaderStops) {
    const Refusal &r = GetParam();
    Bytes file = amfwrite::encode(basicSong(13));
    const Mapped good = map(file);
    ASSERT_TRUE(good.module);
    r.spoil(file, good.layout);
    const Mapped bad = map(file);
    EXPECT_FALSE(bad.module);
    const int16_t mapped = moduleError;
    EXPECT_FALSE(fixtures::load(file));
    EXPECT_EQ(mapped, moduleError) << "ampMapAMF and the loader disagree";
    EXPECT_EQ(bad.layout.error, moduleError);
    EXPECT_EQ(int(bad.layout.refusal), int(r.refusal));
    EXPECT_EQ(bad.layout.refusedAt, r.at(good.layout));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AmfRefusal,
    testing::Values(
        Refusal{"Signature", [](Bytes &f, const AMFLAYOUT &) { f[1] = 'X'; }, AMFSIGNATURE,
                [](const AMFLAYOUT &) { return std::size_t{0}; }},
        Refusal{"Version", [](Bytes &f, const AMFLAYOUT &) { f[3] = 7; }, AMFVERSION,
                [](const AMFLAYOUT &l) { return l.versionAt; }},
        Refusal{"NoInstrument", [](Bytes &f, const AMFLAYOUT &l) { f[l.instrumentCountAt] = 0; },
                AMFNOINSTRUMENT, [](const AMFLAYOUT &l) { return l.instrumentCountAt; }},
        Refusal{"NoPattern", [](Bytes &f, const AMFLAYOUT &l) { f[l.patternCountAt] = 0; },
                AMFNOPATTERN, [](const AMFLAYOUT &l) { return l.patternCountAt; }},
        Refusal{"Channels", [](Bytes &f, const AMFLAYOUT &l) { f[l.channelCountAt] = 33; },
                AMFCHANNELS, [](const AMFLAYOUT &l) { return l.channelCountAt; }},
        Refusal{"Tempo", [](Bytes &f, const AMFLAYOUT &l) { f[l.tempoAt] = 2; }, AMFTEMPO,
                [](const AMFLAYOUT &l) { return l.tempoAt; }},
        Refusal{"TrackNumber", [](Bytes &f, const AMFLAYOUT &l) { f[l.patternsAt + 6] = 9; },
                AMFTRACKNUMBER, [](const AMFLAYOUT &l) { return l.patternsAt + 6; }},
        // The second instrument names sample 3 (the 65-byte layout's sample field: 46).
        Refusal{"SampleNumber",
                [](Bytes &f, const AMFLAYOUT &l) { f[l.instrumentsAt + 65 + 46] = 3; },
                AMFSAMPLENUMBER, [](const AMFLAYOUT &l) { return l.instrumentsAt + 65 + 46; }},
        Refusal{
            "SampleLength",
            [](Bytes &f, const AMFLAYOUT &l) { formats::putLe32(&f[l.instrumentsAt + 50], 65520); },
            AMFSAMPLELENGTH, [](const AMFLAYOUT &l) { return l.instrumentsAt + 50; }},
        Refusal{"BlockLength",
                [](Bytes &f, const AMFLAYOUT &l) { formats::putLe16(&f[l.blockAt[2]], 21844); },
                AMFBLOCKLENGTH, [](const AMFLAYOUT &l) { return l.blockAt[2]; }},
        // Cut inside the second sample: the file ends in the record that starts there.
        Refusal{"EndsInASample", [](Bytes &f, const AMFLAYOUT &) { f.pop_back(); }, AMFENDS,
                [](const AMFLAYOUT &l) { return l.samplesAt + 4; }},
        Refusal{"EndsInABlock", [](Bytes &f, const AMFLAYOUT &l) { f.resize(l.blockAt[2] + 4); },
                AMFENDS, [](const AMFLAYOUT &l) { return l.blockAt[2]; }}),
    [](const testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

// Cut anywhere, a file is refused as the loader refuses it, in the section it was cut in.
TEST(AmfLayout, EveryCutShowsInThePartItEndsIn) {
    for (uint8_t version : {1, 13}) {
        const Bytes file = amfwrite::encode(basicSong(version));
        const Mapped whole = map(file);
        const AMFLAYOUT &l = whole.layout;
        for (std::size_t n = 3; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + long(n));
            const Mapped m = map(cut);
            EXPECT_EQ(m.layout.error, -2) << int(version) << " at " << n;
            EXPECT_EQ(m.layout.refusal, AMFENDS);
            EXPECT_LE(m.layout.refusedAt, n);
            const int section = n < l.patternsAt      ? AMFHEADERSECTION
                                : n < l.instrumentsAt ? AMFPATTERNSECTION
                                : n < l.trackTableAt  ? AMFINSTRUMENTSECTION
                                : n < l.blockAt[1]    ? AMFTRACKTABLESECTION
                                : n < l.samplesAt     ? AMFBLOCKSECTION
                                                      : AMFSAMPLESECTION;
            EXPECT_EQ(m.layout.section, section) << int(version) << " at " << n;
        }
    }
}

} // namespace
