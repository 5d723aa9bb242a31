// The module file loader: ampLoadAMF, loadAMF and joinTracks2Patterns. The whole file is
// read into memory first and every section is taken through a bounds-checked cursor, so a file
// that ends early or breaks the format's limits is refused before anything reads past it.
// ampMapAMF loads the same way and notes in an AMFLAYOUT where each section stood and what was
// refused; every reading routine takes that record, null when nobody asked.
#include "amf.h"

#include "amf_format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int16_t moduleError;
int16_t loadOptions;

namespace {

using namespace amfformat;

constexpr unsigned maxChannels = 32;
constexpr unsigned maxTrackCount = 16379;   // (trackCount + 4) x 4 must fit in 65,535 bytes
constexpr unsigned maxTrackEntries = 21843; // 3 x entries + 6 must fit in 16 bits
constexpr unsigned maxSampleLength = 65519; // length + 16 must fit in 16 bits
constexpr uint8_t endEntry[trailerBytes] = {0xFF, 0, 0};

// The file's bytes and a read position; take() hands out the next n bytes or nothing.
struct Cursor {
    const uint8_t *data;
    size_t length;
    size_t pos;

    const uint8_t *take(size_t n) {
        if (n > length - pos) return nullptr;
        const uint8_t *p = data + pos;
        pos += n;
        return p;
    }
};

// Notes `value` in the layout's `field`, when there is a layout.
template <class T, class V> void note(AMFLAYOUT *layout, T AMFLAYOUT::*field, V value) {
    if (layout) layout->*field = T(value);
}

// Returns `error`, noting in the layout what was refused and where.
int16_t refuse(AMFLAYOUT *layout, int16_t error, uint8_t refusal, size_t at) {
    note(layout, &AMFLAYOUT::refusal, refusal);
    note(layout, &AMFLAYOUT::refusedAt, at);
    return error;
}

// A section of the file that ends early: the start of the record it ends in.
int16_t endsIn(AMFLAYOUT *layout, size_t recordAt) {
    return refuse(layout, -2, AMFENDS, recordAt);
}

// What the instrument table tells the sample section: the sample number of each instrument,
// and the length of samples 1 to count (at most one new sample per instrument).
struct SAMPLETABLE {
    std::vector<uint16_t> ofInstrument;
    uint16_t length[256];
    unsigned count;
};

// Header: name, counts, and by version the channel count, panning, tempo and speed; then the
// limits the header alone can break.
int16_t readHeader(Cursor &in, MODULE *module, const Version *&version, AMFLAYOUT *layout) {
    module->tempo = 125;
    module->speed = 6;
    const uint8_t *h = in.take(4);
    if (!h) return endsIn(layout, 0);
    version = &versionRules(h[offsetof(AMFHEADER, version)]);
    const Version &v = *version;
    note(layout, &AMFLAYOUT::version, h[offsetof(AMFHEADER, version)]);
    note(layout, &AMFLAYOUT::versionAt, offsetof(AMFHEADER, version));
    if (!v.accepted) return refuse(layout, -3, AMFVERSION, offsetof(AMFHEADER, version));
    note(layout, &AMFLAYOUT::headerLength, headerLength(v));
    note(layout, &AMFLAYOUT::instrumentCountAt, offsetof(AMFHEADER, instrumentCount));
    note(layout, &AMFLAYOUT::patternCountAt, offsetof(AMFHEADER, patternCount));
    note(layout, &AMFLAYOUT::trackCountAt, offsetof(AMFHEADER, trackCount));
    if (v.channelCount) note(layout, &AMFLAYOUT::channelCountAt, channelCountAt);
    if (v.tempoAndSpeed) {
        note(layout, &AMFLAYOUT::tempoAt, tempoAt(v));
        note(layout, &AMFLAYOUT::speedAt, speedAt(v));
    }
    in.pos = 0;
    h = in.take(headerLength(v));
    if (!h) return endsIn(layout, 0);

    std::memcpy(module->name, h + offsetof(AMFHEADER, name), sizeof module->name);
    module->instrumentCount = h[offsetof(AMFHEADER, instrumentCount)];
    module->patternCount = h[offsetof(AMFHEADER, patternCount)];
    module->trackCount = formats::le16(h + offsetof(AMFHEADER, trackCount));
    if (v.channelCount) {
        module->channelCount = h[channelCountAt];
        std::memcpy(module->channelPanning, h + panningAt, v.panningBytes);
        if (v.defaultPanning) std::memcpy(module->channelPanning, order16, sizeof order16);
    }
    if (v.tempoAndSpeed) {
        module->tempo = h[tempoAt(v)];
        module->speed = h[speedAt(v)];
    }

    // An empty pattern or instrument table is refused as the kit's allocator refuses a
    // request of 0 bytes.
    if (module->patternCount == 0)
        return refuse(layout, -1, AMFNOPATTERN, offsetof(AMFHEADER, patternCount));
    if (module->instrumentCount == 0)
        return refuse(layout, -1, AMFNOINSTRUMENT, offsetof(AMFHEADER, instrumentCount));
    note(layout, &AMFLAYOUT::channelCount, module->channelCount);
    if (module->channelCount == 0 || module->channelCount > maxChannels)
        return refuse(layout, -3, AMFCHANNELS, channelCountAt);
    if (module->trackCount > maxTrackCount)
        return refuse(layout, -3, AMFTRACKCOUNT, offsetof(AMFHEADER, trackCount));
    // The player makes tempo x 50 / 125 ticks a second; below 3 that would be none.
    if (module->tempo < 3) return refuse(layout, -3, AMFTEMPO, tempoAt(v));
    return 0;
}

// The first term of the module's size: its pattern, instrument and track number tables, counted
// as the kit counts them, in 16-bit arithmetic.
void countTables(MODULE *module) {
    module->size = uint16_t(module->patternCount * 130u + module->instrumentCount * 65u +
                            (module->trackCount + 4u) * 4u);
}

// Whether the bytes left can hold `count` records of `length` bytes. Each table is made only
// when the file holds all of it: a file that ends inside a section is refused there, so the
// counts in a short file's header never size an allocation.
bool holds(const Cursor &in, size_t count, size_t length) {
    return count * length <= in.length - in.pos;
}

// Pattern table: the track numbers sit in the track slots until joinTracks2Patterns.
int16_t readPatterns(Cursor &in, MODULE *module, AMFLAYOUT *layout) {
    note(layout, &AMFLAYOUT::patternsAt, in.pos);
    if (holds(in, size_t{module->patternCount} * module->channelCount, 2)) {
        module->patterns =
            static_cast<PATTERN *>(std::calloc(module->patternCount, sizeof(PATTERN)));
        if (!module->patterns) return refuse(layout, -1, AMFMEMORY, AMFNOWHERE);
    }
    for (unsigned p = 0; p < module->patternCount; ++p) {
        for (unsigned c = 0; c < module->channelCount; ++c) {
            const size_t at = in.pos;
            const uint8_t *e = in.take(2);
            if (!e) return endsIn(layout, at);
            const uint16_t number = formats::le16(e);
            if (layout) layout->patternTracks.push_back(number);
            if (number > module->trackCount) return refuse(layout, -3, AMFTRACKNUMBER, at);
            if (module->patterns)
                module->patterns[p].track[c] = reinterpret_cast<TRACK *>(uintptr_t(number));
        }
    }
    return 0;
}

// One instrument record in either layout; returns the sample number it names.
uint32_t readInstrument(const uint8_t *r, const InstrumentLayout &l, INSTRUMENT &ins) {
    ins.type = uint8_t(getField(r, l.type));
    std::memcpy(ins.name, r + l.name.offset, sizeof ins.name);
    std::memcpy(ins.filename, r + l.filename.offset, sizeof ins.filename);
    ins.size = getField(r, l.size);
    ins.rate = uint16_t(getField(r, l.rate));
    ins.volume = uint8_t(getField(r, l.volume));
    ins.loopstart = getField(r, l.loopstart);
    ins.loopend = getField(r, l.loopend);
    if (l.noLoopMark && ins.loopend == 0xFFFF) ins.loopstart = ins.loopend = 0;
    return getField(r, l.sample);
}

// Instruments. Sample k's length is the size of the instrument that first uses number k;
// a number may only be one already in use or the next one.
int16_t readInstruments(Cursor &in, MODULE *module, const InstrumentLayout &record,
                        SAMPLETABLE &samples, AMFLAYOUT *layout) {
    note(layout, &AMFLAYOUT::instrumentsAt, in.pos);
    note(layout, &AMFLAYOUT::instrumentLength, record.length);
    if (holds(in, module->instrumentCount, record.length)) {
        module->instruments =
            static_cast<INSTRUMENT *>(std::calloc(module->instrumentCount, sizeof(INSTRUMENT)));
        if (!module->instruments) return refuse(layout, -1, AMFMEMORY, AMFNOWHERE);
    }
    samples.ofInstrument.assign(module->instrumentCount, 0);
    samples.count = 0;
    INSTRUMENT unkept{};
    for (unsigned i = 0; i < module->instrumentCount; ++i) {
        const size_t at = in.pos;
        const uint8_t *r = in.take(record.length);
        if (!r) return endsIn(layout, at);
        INSTRUMENT &ins = module->instruments ? module->instruments[i] : unkept;
        const uint32_t number = readInstrument(r, record, ins);
        if (number > 0xFFFF) return refuse(layout, -3, AMFSAMPLENUMBER, at + record.sample.offset);
        if (number > samples.count) {
            if (number != samples.count + 1)
                return refuse(layout, -3, AMFSAMPLENUMBER, at + record.sample.offset);
            const uint16_t len = uint16_t(ins.size);
            if (len > maxSampleLength)
                return refuse(layout, -3, AMFSAMPLELENGTH, at + record.size.offset);
            samples.length[++samples.count] = len;
        }
        samples.ofInstrument[i] = uint16_t(number);
    }
    return 0;
}

// Track table: the block each track number plays, from 1; 0 for an empty track.
int16_t readTrackTable(Cursor &in, const MODULE *module, std::vector<uint16_t> &trackBlock,
                       AMFLAYOUT *layout) {
    note(layout, &AMFLAYOUT::trackTableAt, in.pos);
    // A table that the file cuts short ends in the entry the bytes left start.
    if (!holds(in, module->trackCount, 2))
        return endsIn(layout, in.pos + (in.length - in.pos) / 2 * 2);
    trackBlock.assign(module->trackCount + 1u, 0);
    for (unsigned t = 1; t <= module->trackCount; ++t) {
        const size_t at = in.pos;
        const uint8_t *e = in.take(2);
        if (!e) return endsIn(layout, at);
        trackBlock[t] = formats::le16(e);
    }
    if (layout) layout->trackBlocks = trackBlock;
    return 0;
}

// One track block. Its bytes are counted in the module's size; a kept block becomes a track
// whose entries, and the 3 spare bytes behind them, sit right behind the record.
int16_t readTrackBlock(Cursor &in, bool trailers, bool keep, MODULE *module, TRACK *&track,
                       AMFLAYOUT *layout) {
    const size_t at = in.pos;
    if (layout) layout->blockAt.push_back(at);
    const uint8_t *bh = in.take(sizeof(TRACKHEADER));
    if (!bh) return endsIn(layout, at);
    const uint16_t entries = formats::le16(bh + offsetof(TRACKHEADER, size));
    if (entries == 0) return 0;
    if (entries > maxTrackEntries)
        return refuse(layout, -3, AMFBLOCKLENGTH, at + offsetof(TRACKHEADER, size));
    const size_t noteBytes = 3u * entries;
    const uint8_t *notes = in.take(noteBytes);
    const uint8_t *trailer = trailers ? in.take(trailerBytes) : endEntry;
    if (!notes || !trailer) return endsIn(layout, at);
    module->size += int32_t(noteBytes + trailerBytes);
    if (!keep) return 0;
    track = static_cast<TRACK *>(std::malloc(sizeof(TRACK) + noteBytes + trailerBytes));
    if (!track) return refuse(layout, -1, AMFMEMORY, AMFNOWHERE);
    track->size = entries;
    track->type = 0;
    track->note = reinterpret_cast<NOTE *>(track + 1);
    std::memcpy(track->note, notes, noteBytes);
    std::memcpy(track->note + entries, trailer, trailerBytes);
    return 0;
}

// Track blocks 1 to the highest the track table names. A block that no track number names is
// read past but not kept. Nothing read is kept when a block fails; a file too short for
// every block's header fails in one, so its blocks are only read through, for the refusal.
int16_t readTrackBlocks(Cursor &in, bool trailers, const std::vector<uint16_t> &trackBlock,
                        MODULE *module, AMFLAYOUT *layout) {
    const unsigned last = *std::max_element(trackBlock.begin(), trackBlock.end());
    if (layout) layout->blockAt.assign(1, AMFNOWHERE);
    if (!holds(in, last, sizeof(TRACKHEADER))) {
        TRACK *none = nullptr;
        for (unsigned b = 1; b <= last; ++b)
            if (const int16_t error = readTrackBlock(in, trailers, false, module, none, layout))
                return error;
        return endsIn(layout, in.pos); // not reached: the bytes run out above
    }
    std::vector<TRACK *> blocks(last + 1u, nullptr);
    std::vector<uint8_t> named(last + 1u, 0);
    for (unsigned t = 1; t <= module->trackCount; ++t) named[trackBlock[t]] = 1;
    auto drop = [&blocks] {
        for (TRACK *t : blocks) std::free(t);
    };
    for (unsigned b = 1; b <= last; ++b) {
        if (const int16_t error =
                readTrackBlock(in, trailers, named[b], module, blocks[b], layout)) {
            drop();
            return error;
        }
    }
    module->tracks = static_cast<TRACK **>(std::calloc(module->trackCount + 4u, sizeof(TRACK *)));
    if (!module->tracks) {
        drop();
        return refuse(layout, -1, AMFMEMORY, AMFNOWHERE);
    }
    for (unsigned t = 1; t <= module->trackCount; ++t) module->tracks[t] = blocks[trackBlock[t]];
    return 0;
}

// Samples 1 to samples.count; a sample of length 0 has no bytes and no instrument gets it.
int16_t readSamples(Cursor &in, MODULE *module, const SAMPLETABLE &samples, AMFLAYOUT *layout) {
    note(layout, &AMFLAYOUT::samplesAt, in.pos);
    for (unsigned k = 1; k <= samples.count; ++k) {
        const uint16_t len = samples.length[k];
        if (len == 0) continue;
        const size_t at = in.pos;
        const uint8_t *bytes = in.take(len);
        if (!bytes) return endsIn(layout, at);
        // 16 spare bytes behind the sample, as the kit allocates them.
        auto *sample = static_cast<uint8_t *>(std::calloc(len + 16u, 1));
        if (!sample) return refuse(layout, -1, AMFMEMORY, AMFNOWHERE);
        std::memcpy(sample, bytes, len);
        module->size += int32_t(len) + 16;
        for (unsigned i = 0; i < module->instrumentCount; ++i)
            if (samples.ofInstrument[i] == k) module->instruments[i].sample = sample;
    }
    return 0;
}

// The file's sections in turn; the first that fails gives the result.
int16_t readModule(const uint8_t *file, size_t length, MODULE *module, AMFLAYOUT *layout) {
    Cursor in{file, length, 0};
    const Version *version = nullptr;
    SAMPLETABLE samples;
    std::vector<uint16_t> trackBlock;
    note(layout, &AMFLAYOUT::section, AMFHEADERSECTION);
    int16_t error = readHeader(in, module, version, layout);
    if (!error) countTables(module);
    if (!error) note(layout, &AMFLAYOUT::section, AMFPATTERNSECTION);
    if (!error) error = readPatterns(in, module, layout);
    if (!error) note(layout, &AMFLAYOUT::section, AMFINSTRUMENTSECTION);
    if (!error) error = readInstruments(in, module, instrumentLayout(*version), samples, layout);
    if (!error) note(layout, &AMFLAYOUT::section, AMFTRACKTABLESECTION);
    if (!error) error = readTrackTable(in, module, trackBlock, layout);
    if (!error) note(layout, &AMFLAYOUT::section, AMFBLOCKSECTION);
    if (!error) error = readTrackBlocks(in, version->trailers, trackBlock, module, layout);
    if (!error) note(layout, &AMFLAYOUT::section, AMFSAMPLESECTION);
    if (!error) error = readSamples(in, module, samples, layout);
    if (error) return error;
    joinTracks2Patterns(module);
    return 0;
}

// ampLoadAMFMemory without the options, noting the layout when there is one.
MODULE *loadMemory(const void *data, size_t length, AMFLAYOUT *layout) {
    auto *module = static_cast<MODULE *>(std::calloc(1, sizeof(MODULE)));
    if (!module) {
        moduleError = refuse(layout, -1, AMFMEMORY, AMFNOWHERE);
        return nullptr;
    }
    const auto *file = static_cast<const uint8_t *>(data);
    if (length < 3 || std::memcmp(file, signature, sizeof signature) != 0) {
        moduleError = refuse(layout, -3, AMFSIGNATURE, 0);
        std::free(module);
        return nullptr;
    }
    module->type = 3;
    if (length >= 4) {
        const Version &v = versionRules(file[offsetof(AMFHEADER, version)]);
        if (v.accepted && !v.channelCount) {
            module->channelCount = fixedChannelCount;
            std::memcpy(module->channelPanning, order16, fixedChannelCount);
        }
    }
    moduleError = readModule(file, length, module, layout);
    if (moduleError != 0) {
        ampFreeModule(module);
        return nullptr;
    }
    module->filesize = int32_t(length);
    return module;
}

} // namespace

MODULE *ampLoadAMFMemory(const void *data, size_t length, long options) {
    loadOptions = int16_t(options);
    return loadMemory(data, length, nullptr);
}

MODULE *ampMapAMF(const void *data, size_t length, AMFLAYOUT *layout) {
    *layout = AMFLAYOUT{};
    layout->refusedAt = layout->versionAt = layout->instrumentCountAt = layout->patternCountAt =
        layout->trackCountAt = layout->channelCountAt = layout->tempoAt = layout->speedAt =
            layout->headerLength = layout->patternsAt = layout->instrumentsAt =
                layout->trackTableAt = layout->samplesAt = AMFNOWHERE;
    MODULE *module = loadMemory(data, length, layout);
    layout->error = moduleError;
    return module;
}

MODULE *ampLoadAMF(const char *name, long options) {
    loadOptions = int16_t(options);
    std::FILE *f = name ? std::fopen(name, "rb") : nullptr;
    if (!f) {
        moduleError = -2;
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        moduleError = -2;
        return nullptr;
    }
    return ampLoadAMFMemory(bytes.data(), bytes.size(), options);
}

int16_t loadAMF(const uint8_t *file, size_t length, MODULE *module) {
    return readModule(file, length, module, nullptr);
}

void joinTracks2Patterns(MODULE *module) {
    for (unsigned p = 0; p < module->patternCount; ++p) {
        for (unsigned c = 0; c < module->channelCount; ++c) {
            const auto number = reinterpret_cast<uintptr_t>(module->patterns[p].track[c]);
            module->patterns[p].track[c] = module->tracks[number];
        }
    }
}

void ampFreeModule(MODULE *module) {
    if (!module) return;
    // Tracks and samples may be shared by several track numbers and instruments; most of the
    // track numbers of a large table may stand for none.
    std::vector<void *> owned;
    if (module->tracks)
        for (unsigned t = 0; t < module->trackCount + 4u; ++t)
            if (module->tracks[t]) owned.push_back(module->tracks[t]);
    if (module->instruments)
        for (unsigned i = 0; i < module->instrumentCount; ++i)
            if (module->instruments[i].sample) owned.push_back(module->instruments[i].sample);
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (void *p : owned) std::free(p);
    std::free(module->tracks);
    std::free(module->instruments);
    std::free(module->patterns);
    std::free(module);
}
