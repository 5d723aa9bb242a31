// The module file format's rules, shared by the loader (amf.cpp) and the writer (amfwrite.cpp):
// one table of what each version holds, the header and track header records, and the two
// instrument layouts as one table of field offsets and widths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include <formats/bytes.h>

namespace amfformat {

// The version byte as the loader orders it: the first four bytes taken as one signed 32-bit
// number, so 128-255 count as below every other version.
constexpr int versionOrder(uint8_t version) {
    return version < 128 ? version : int(version) - 256;
}

// What the file of one version holds. Versions without a channel count play
// `fixedChannelCount` channels.
struct Version {
    int from;          // the row holds for this version order and up to the next row's
    bool accepted;     // the loader reads it; every other version is refused
    bool channelCount; // the header holds the channel count and the panning bytes
    uint8_t panningBytes;
    bool defaultPanning; // the panning bytes are read and then replaced by order16
    bool tempoAndSpeed;  // the header ends with tempo and speed
    bool newInstruments; // instruments in the 65-byte layout, else the 59-byte one
    bool trailers;       // a 3-byte trailer follows the entries of every non-empty track
};

// clang-format off
inline constexpr Version versions[] = {
    // from accepted channels panning default tempo  newIns trailers
    {-128, false,   false,   0,      false,  false, false, false}, // 128-255 and 0
    {1,    true,    false,   0,      false,  false, false, true},
    {2,    false,   false,   0,      false,  false, false, false},
    {8,    true,    false,   0,      false,  false, false, false},
    {9,    true,    true,    16,     true,   false, false, false},
    {10,   true,    true,    16,     true,   false, true,  false},
    {11,   true,    true,    16,     false,  false, true,  false},
    {12,   true,    true,    32,     false,  false, true,  false},
    {13,   true,    true,    32,     false,  true,  true,  false}, // 13-127
};
// clang-format on

// The rules of the version byte `version`: the last row whose `from` its order reaches.
constexpr const Version &versionRules(uint8_t version) {
    const int order = versionOrder(version);
    size_t row = 0;
    for (size_t i = 0; i < std::size(versions); ++i)
        if (versions[i].from <= order) row = i;
    return versions[row];
}

constexpr uint8_t fixedChannelCount = 4;

// The default panning of channels 0-15: left, right, right, left, four times.
inline constexpr int8_t order16[16] = {-63, 63, 63, -63, -63, 63, 63, -63,
                                       -63, 63, 63, -63, -63, 63, 63, -63};

// The header every version starts with. Fields are read and written at their offsetof.
#pragma pack(push, 1)
struct AMFHEADER {
    char signature[3];
    uint8_t version;
    char name[32];
    uint8_t instrumentCount;
    uint8_t patternCount;
    uint16_t trackCount;
};
// The record in front of each track block's entries.
struct TRACKHEADER {
    uint16_t size;
    uint8_t type;
};
#pragma pack(pop)
static_assert(sizeof(AMFHEADER) == 40);
static_assert(sizeof(TRACKHEADER) == 3);

constexpr char signature[3] = {'A', 'M', 'F'};
constexpr size_t trailerBytes = 3;

// Behind AMFHEADER: the channel count and its panning bytes, then tempo and speed.
constexpr size_t channelCountAt = sizeof(AMFHEADER);
constexpr size_t panningAt = channelCountAt + 1;
constexpr size_t tempoAt(const Version &v) {
    return panningAt + v.panningBytes;
}
constexpr size_t speedAt(const Version &v) {
    return tempoAt(v) + 1;
}
constexpr size_t headerLength(const Version &v) {
    return v.tempoAndSpeed ? speedAt(v) + 1 : v.channelCount ? tempoAt(v) : sizeof(AMFHEADER);
}
static_assert(headerLength(versionRules(8)) == 40 && headerLength(versionRules(11)) == 57 &&
              headerLength(versionRules(12)) == 73 && headerLength(versionRules(13)) == 75);

// One field of an on-disk instrument: its offset in the record and its width in bytes.
struct Field {
    uint8_t offset;
    uint8_t width;
};

// An instrument record layout. The numbers are little-endian, 1, 2 or 4 bytes wide.
struct InstrumentLayout {
    uint8_t length;
    bool noLoopMark; // a loopend of 0xFFFF means no loop
    Field type, name, filename, sample, size, rate, volume, loopstart, loopend;
};

// clang-format off
inline constexpr InstrumentLayout instrumentLayouts[2] = {
    // length mark   type    name     filename  sample   size     rate     volume   loopstart loopend
    {59,      true,  {0, 1}, {1, 32}, {33, 13}, {46, 4}, {50, 2}, {52, 2}, {54, 1}, {55, 2},  {57, 2}},
    {65,      false, {0, 1}, {1, 32}, {33, 13}, {46, 4}, {50, 4}, {54, 2}, {56, 1}, {57, 4},  {61, 4}},
};
// clang-format on

// True when the layout's fields follow one another with no gap and fill the record.
constexpr bool fillsRecord(const InstrumentLayout &l) {
    const Field fields[] = {l.type, l.name,   l.filename,  l.sample, l.size,
                            l.rate, l.volume, l.loopstart, l.loopend};
    size_t end = 0;
    for (const Field &f : fields) {
        if (f.offset != end) return false;
        end += f.width;
    }
    return end == l.length;
}
static_assert(fillsRecord(instrumentLayouts[0]) && instrumentLayouts[0].length == 59);
static_assert(fillsRecord(instrumentLayouts[1]) && instrumentLayouts[1].length == 65);

constexpr const InstrumentLayout &instrumentLayout(const Version &v) {
    return instrumentLayouts[v.newInstruments ? 1 : 0];
}

// The number in field `f` of the record at `r`.
inline uint32_t getField(const uint8_t *r, Field f) {
    const uint8_t *p = r + f.offset;
    return f.width == 1 ? p[0] : f.width == 2 ? formats::le16(p) : formats::le32(p);
}
// Stores the low bytes of `v` in field `f` of the record at `r`.
inline void putField(uint8_t *r, Field f, uint32_t v) {
    uint8_t *p = r + f.offset;
    if (f.width == 1)
        p[0] = uint8_t(v);
    else if (f.width == 2)
        formats::putLe16(p, v);
    else
        formats::putLe32(p, v);
}

} // namespace amfformat
