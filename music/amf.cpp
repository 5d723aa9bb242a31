// The module file loader: ampLoadAMF, loadAMF and joinTracks2Patterns. The whole file is
// read into memory first and every part is taken through a bounds-checked cursor, so a file
// that ends early or breaks the format's limits is refused before anything reads past it.
#include "amf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int16_t moduleError;
int16_t loadOptions;

namespace {

// On-disk records. Fields are read through get<>() at their offsetof, never by casting.
#pragma pack(push, 1)
struct AMFHEADER {
    char signature[3];
    uint8_t version;
    char name[32];
    uint8_t instrumentCount;
    uint8_t patternCount;
    uint16_t trackCount;
};
struct OLDINSTRUMENT {
    uint8_t type;
    char name[32];
    char filename[13];
    uint32_t sample;
    uint16_t size;
    uint16_t rate;
    uint8_t volume;
    uint16_t loopstart;
    uint16_t loopend;
};
struct NEWINSTRUMENT {
    uint8_t type;
    char name[32];
    char filename[13];
    uint32_t sample;
    uint32_t size;
    uint16_t rate;
    uint8_t volume;
    uint32_t loopstart;
    uint32_t loopend;
};
struct TRACKHEADER {
    uint16_t size;
    uint8_t type;
};
#pragma pack(pop)
static_assert(sizeof(AMFHEADER) == 40);
static_assert(sizeof(OLDINSTRUMENT) == 59);
static_assert(sizeof(NEWINSTRUMENT) == 65);
static_assert(sizeof(TRACKHEADER) == 3);

// The default panning of channels 0-15: left, right, right, left, four times.
constexpr int8_t order16[16] = {-63, 63, 63, -63, -63, 63, 63, -63,
                                -63, 63, 63, -63, -63, 63, 63, -63};

constexpr unsigned maxChannels = 32;
constexpr unsigned maxTrackCount = 16379;   // (trackCount + 4) x 4 must fit in 65,535 bytes
constexpr unsigned maxTrackEntries = 21843; // 3 x entries + 6 must fit in 16 bits
constexpr unsigned maxSampleLength = 65519; // length + 16 must fit in 16 bits
constexpr uint8_t endEntry[3] = {0xFF, 0, 0};

// Little-endian read of an unsigned field.
template <class T> T get(const uint8_t *p) {
    T v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = T(v | T(p[i]) << (8 * i));
    return v;
}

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

// The version byte as the loader orders it: the first four bytes taken as one signed 32-bit
// number, so 128-255 count as below every other version.
int versionOrder(uint8_t version) {
    return version < 128 ? version : int(version) - 256;
}

void copyName(char *dst, const uint8_t *src, size_t n) {
    std::memcpy(dst, src, n);
}

} // namespace

MODULE *ampLoadAMFMemory(const void *data, size_t length, long options) {
    loadOptions = int16_t(options);
    auto *module = static_cast<MODULE *>(std::calloc(1, sizeof(MODULE)));
    if (!module) {
        moduleError = -1;
        return nullptr;
    }
    const auto *file = static_cast<const uint8_t *>(data);
    if (length < 3 || std::memcmp(file, "AMF", 3) != 0) {
        moduleError = -3;
        std::free(module);
        return nullptr;
    }
    module->type = 3;
    if (length >= 4 && (file[3] == 8 || file[3] == 1)) {
        module->channelCount = 4;
        std::memcpy(module->channelPanning, order16, 4);
    }
    moduleError = loadAMF(file, length, module);
    if (moduleError != 0) {
        ampFreeModule(module);
        return nullptr;
    }
    module->filesize = int32_t(length);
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
    Cursor in{file, length, 0};
    module->tempo = 125;
    module->speed = 6;

    const uint8_t *h = in.take(4);
    if (!h) return -2;
    const int version = versionOrder(h[offsetof(AMFHEADER, version)]);
    const bool trailers = version == 1;
    bool newInstruments;
    if (version == 1 || version == 8 || version == 9) {
        newInstruments = false;
    } else if (version >= 10) {
        newInstruments = true;
    } else {
        return -3;
    }
    const size_t panningBytes = version >= 12 ? 32 : 16;
    size_t headerLength = sizeof(AMFHEADER);
    if (version >= 9) headerLength += 1 + panningBytes;
    if (version >= 13) headerLength += 2;
    in.pos = 0;
    h = in.take(headerLength);
    if (!h) return -2;

    copyName(module->name, h + offsetof(AMFHEADER, name), sizeof module->name);
    module->instrumentCount = h[offsetof(AMFHEADER, instrumentCount)];
    module->patternCount = h[offsetof(AMFHEADER, patternCount)];
    module->trackCount = get<uint16_t>(h + offsetof(AMFHEADER, trackCount));
    const uint8_t *extra = h + sizeof(AMFHEADER);
    if (version >= 9) {
        module->channelCount = extra[0];
        std::memcpy(module->channelPanning, extra + 1, panningBytes);
        if (version <= 10) std::memcpy(module->channelPanning, order16, sizeof order16);
    }
    if (version >= 13) {
        module->tempo = extra[1 + panningBytes];
        module->speed = extra[2 + panningBytes];
    }

    // An empty pattern or instrument table is refused as the kit's allocator refuses a
    // request of 0 bytes.
    if (module->patternCount == 0 || module->instrumentCount == 0) return -1;
    if (module->channelCount == 0 || module->channelCount > maxChannels) return -3;
    if (module->trackCount > maxTrackCount) return -3;
    // The player makes tempo x 50 / 125 ticks a second; below 3 that would be none.
    if (module->tempo < 3) return -3;

    module->patterns = static_cast<PATTERN *>(std::calloc(module->patternCount, sizeof(PATTERN)));
    module->instruments =
        static_cast<INSTRUMENT *>(std::calloc(module->instrumentCount, sizeof(INSTRUMENT)));
    module->tracks = static_cast<TRACK **>(std::calloc(module->trackCount + 4u, sizeof(TRACK *)));
    if (!module->patterns || !module->instruments || !module->tracks) return -1;

    // The size of the tables is counted as the kit counts it, in 16-bit arithmetic.
    const uint16_t tableBytes =
        uint16_t(module->patternCount * 130u + module->instrumentCount * 65u +
                 (module->trackCount + 4u) * 4u);
    module->size = tableBytes;

    // Pattern table: the track numbers sit in the track slots until joinTracks2Patterns.
    for (unsigned p = 0; p < module->patternCount; ++p) {
        for (unsigned c = 0; c < module->channelCount; ++c) {
            const uint8_t *e = in.take(2);
            if (!e) return -2;
            const uint16_t number = get<uint16_t>(e);
            if (number > module->trackCount) return -3;
            module->patterns[p].track[c] = reinterpret_cast<TRACK *>(uintptr_t(number));
        }
    }

    // Instruments. Sample k's length is the size of the instrument that first uses number k;
    // a number may only be one already in use or the next one.
    std::vector<uint16_t> instrumentSample(module->instrumentCount);
    uint16_t sampleLength[256]; // at most one new sample per instrument
    unsigned insPtr = 0;
    for (unsigned i = 0; i < module->instrumentCount; ++i) {
        INSTRUMENT &ins = module->instruments[i];
        uint32_t number;
        if (newInstruments) {
            const uint8_t *r = in.take(sizeof(NEWINSTRUMENT));
            if (!r) return -2;
            ins.type = r[offsetof(NEWINSTRUMENT, type)];
            copyName(ins.name, r + offsetof(NEWINSTRUMENT, name), sizeof ins.name);
            copyName(ins.filename, r + offsetof(NEWINSTRUMENT, filename), sizeof ins.filename);
            number = get<uint32_t>(r + offsetof(NEWINSTRUMENT, sample));
            ins.size = get<uint32_t>(r + offsetof(NEWINSTRUMENT, size));
            ins.rate = get<uint16_t>(r + offsetof(NEWINSTRUMENT, rate));
            ins.volume = r[offsetof(NEWINSTRUMENT, volume)];
            ins.loopstart = get<uint32_t>(r + offsetof(NEWINSTRUMENT, loopstart));
            ins.loopend = get<uint32_t>(r + offsetof(NEWINSTRUMENT, loopend));
        } else {
            const uint8_t *r = in.take(sizeof(OLDINSTRUMENT));
            if (!r) return -2;
            ins.type = r[offsetof(OLDINSTRUMENT, type)];
            copyName(ins.name, r + offsetof(OLDINSTRUMENT, name), sizeof ins.name);
            copyName(ins.filename, r + offsetof(OLDINSTRUMENT, filename), sizeof ins.filename);
            number = get<uint32_t>(r + offsetof(OLDINSTRUMENT, sample));
            ins.size = get<uint16_t>(r + offsetof(OLDINSTRUMENT, size));
            ins.rate = get<uint16_t>(r + offsetof(OLDINSTRUMENT, rate));
            ins.volume = r[offsetof(OLDINSTRUMENT, volume)];
            ins.loopstart = get<uint16_t>(r + offsetof(OLDINSTRUMENT, loopstart));
            ins.loopend = get<uint16_t>(r + offsetof(OLDINSTRUMENT, loopend));
            // 0xFFFF marks an old instrument without a loop.
            if (ins.loopend == 0xFFFF) ins.loopstart = ins.loopend = 0;
        }
        if (number > 0xFFFF) return -3;
        if (number > insPtr) {
            if (number != insPtr + 1) return -3;
            const uint16_t len = uint16_t(ins.size);
            if (len > maxSampleLength) return -3;
            sampleLength[++insPtr] = len;
        }
        instrumentSample[i] = uint16_t(number);
    }

    // Track table: the block each track number plays, from 1; 0 for an empty track.
    std::vector<uint16_t> trackBlock(module->trackCount + 1u, 0);
    unsigned trckPtr = 0;
    for (unsigned t = 1; t <= module->trackCount; ++t) {
        const uint8_t *e = in.take(2);
        if (!e) return -2;
        trackBlock[t] = get<uint16_t>(e);
        trckPtr = std::max<unsigned>(trckPtr, trackBlock[t]);
    }

    // Track blocks 1 to trckPtr. A block that no track number names is read past but not kept.
    std::vector<TRACK *> blocks(trckPtr + 1u, nullptr);
    std::vector<uint8_t> named(trckPtr + 1u, 0);
    for (unsigned t = 1; t <= module->trackCount; ++t) named[trackBlock[t]] = 1;
    auto dropBlocks = [&] {
        for (TRACK *t : blocks) std::free(t);
    };
    for (unsigned b = 1; b <= trckPtr; ++b) {
        const uint8_t *bh = in.take(sizeof(TRACKHEADER));
        if (!bh) return dropBlocks(), -2;
        const uint16_t entries = get<uint16_t>(bh + offsetof(TRACKHEADER, size));
        if (entries == 0) continue;
        if (entries > maxTrackEntries) return dropBlocks(), -3;
        const size_t noteBytes = 3u * entries;
        const uint8_t *notes = in.take(noteBytes);
        const uint8_t *trailer = trailers ? in.take(3) : endEntry;
        if (!notes || !trailer) return dropBlocks(), -2;
        module->size += int32_t(noteBytes + 3);
        if (!named[b]) continue;
        auto *track = static_cast<TRACK *>(std::malloc(sizeof(TRACK) + noteBytes + 3));
        if (!track) return dropBlocks(), -1;
        track->size = entries;
        track->type = 0;
        auto *dst = reinterpret_cast<uint8_t *>(track) + sizeof(TRACK);
        std::memcpy(dst, notes, noteBytes);
        std::memcpy(dst + noteBytes, trailer, 3);
        blocks[b] = track;
    }
    for (unsigned t = 1; t <= module->trackCount; ++t) module->tracks[t] = blocks[trackBlock[t]];

    // Samples 1 to insPtr; a sample of length 0 has no bytes and no instrument gets it.
    for (unsigned k = 1; k <= insPtr; ++k) {
        const uint16_t len = sampleLength[k];
        if (len == 0) continue;
        const uint8_t *bytes = in.take(len);
        if (!bytes) return -2;
        // 16 spare bytes behind the sample, as the kit allocates them.
        auto *sample = static_cast<uint8_t *>(std::calloc(len + 16u, 1));
        if (!sample) return -1;
        std::memcpy(sample, bytes, len);
        module->size += int32_t(len) + 16;
        for (unsigned i = 0; i < module->instrumentCount; ++i)
            if (instrumentSample[i] == k) module->instruments[i].sample = sample;
    }

    joinTracks2Patterns(module);
    return 0;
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
    // Tracks and samples may be shared by several track numbers and instruments.
    std::vector<void *> owned;
    if (module->tracks)
        for (unsigned t = 0; t < module->trackCount + 4u; ++t) owned.push_back(module->tracks[t]);
    if (module->instruments)
        for (unsigned i = 0; i < module->instrumentCount; ++i)
            owned.push_back(module->instruments[i].sample);
    std::sort(owned.begin(), owned.end());
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (void *p : owned) std::free(p);
    std::free(module->tracks);
    std::free(module->instruments);
    std::free(module->patterns);
    std::free(module);
}
