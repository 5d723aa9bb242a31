// Module file writer: header, pattern table, instruments, track table, track blocks and sample
// data in turn, each laid out by the version's rules in amf_format.h, the table the loader
// reads by.
#include "amfwrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include <formats/bytes.h>

#include "amf_format.h"

namespace amfwrite {
namespace {

using namespace amfformat;

// A fixed-width text field, cut or padded with zero bytes (the record is zeroed already).
void putText(uint8_t *at, const std::string &s, size_t width) {
    // A string as wide as the field leaves no terminating zero behind it, so readers need a bound,
    // as fromModule has with strnlen.
    std::memcpy(at, s.data(), std::min(s.size(), width));
}

// The record is built in a zeroed buffer of the version's own length, so any byte not set below
// goes out as zero.
void writeHeader(formats::ByteWriter &b, const Song &song, const Version &v) {
    std::vector<uint8_t> h(headerLength(v), 0);
    std::memcpy(h.data() + offsetof(AMFHEADER, signature), signature, sizeof signature);
    h[offsetof(AMFHEADER, version)] = song.version;
    putText(h.data() + offsetof(AMFHEADER, name), song.name, sizeof AMFHEADER::name);
    h[offsetof(AMFHEADER, instrumentCount)] = uint8_t(song.instruments.size());
    h[offsetof(AMFHEADER, patternCount)] = uint8_t(song.patterns.size());
    formats::putLe16(h.data() + offsetof(AMFHEADER, trackCount), uint32_t(song.trackTable.size()));
    if (v.channelCount) {
        h[channelCountAt] = song.channelCount;
        // The signed panning values are copied as raw bytes; panningBytes must not exceed the 32
        // that the array holds.
        std::memcpy(h.data() + panningAt, song.panning.data(), v.panningBytes);
    }
    if (v.tempoAndSpeed) {
        h[tempoAt(v)] = song.tempo;
        h[speedAt(v)] = song.speed;
    }
    b.raw(h.data(), h.size());
}

// Every field goes to the place its layout entry names, so one function serves all the layouts and
// the order of the calls does not set the order in the file.
void writeInstrument(formats::ByteWriter &b, const Instrument &ins, const InstrumentLayout &l) {
    std::vector<uint8_t> r(l.length, 0);
    putField(r.data(), l.type, ins.type);
    putText(r.data() + l.name.offset, ins.name, l.name.width);
    putText(r.data() + l.filename.offset, ins.filename, l.filename.width);
    putField(r.data(), l.sample, ins.sample);
    putField(r.data(), l.size, ins.size);
    putField(r.data(), l.rate, ins.rate);
    putField(r.data(), l.volume, ins.volume);
    putField(r.data(), l.loopstart, ins.loopstart);
    putField(r.data(), l.loopend, ins.loopend);
    b.raw(r.data(), r.size());
}

void writeBlock(formats::ByteWriter &b, const Block &block, bool trailers) {
    uint8_t h[sizeof(TRACKHEADER)];
    // The size counts entries, not bytes: a block of 2 entries stores 2 and is followed by 6 bytes
    // of notes.
    formats::putLe16(h + offsetof(TRACKHEADER, size), uint32_t(block.entries.size()));
    h[offsetof(TRACKHEADER, type)] = block.type;
    b.raw(h, sizeof h);
    for (const NOTE &n : block.entries) {
        b.u8(n.timesig);
        b.u8(n.note);
        b.u8(n.velocity);
    }
    // An empty block ends after its header, even in a version with trailers.
    if (trailers && !block.entries.empty()) b.raw(block.trailer.data(), trailerBytes);
}

} // namespace

// No section stores where the next one begins, so a reader finds each by the counts and sizes
// before it, and this order must stay as it is. Numbers are written unchecked: a pattern may name
// a track that the table lacks.
std::vector<uint8_t> encode(const Song &song) {
    const Version &v = versionRules(song.version);
    formats::ByteWriter b;
    writeHeader(b, song, v);
    for (const auto &pattern : song.patterns)
        for (uint16_t t : pattern) b.u16(t);
    for (const Instrument &ins : song.instruments) writeInstrument(b, ins, instrumentLayout(v));
    for (uint16_t block : song.trackTable) b.u16(block);
    for (const Block &block : song.blocks) writeBlock(b, block, v.trailers);
    // Samples go out bare, with no length in front; only the instrument records tell a reader
    // where one ends.
    for (const auto &sample : song.samples) b.raw(sample.data(), sample.size());
    return b.take();
}

// Encoding finishes before the file is opened. Opening empties an existing file, so a failed write
// does not leave the old contents.
bool writeFile(const std::string &path, const Song &song) {
    const std::vector<uint8_t> bytes = encode(song);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs after a short write too; its result counts because
    // buffered bytes may fail only when flushed.
    return std::fclose(f) == 0 && ok;
}

// Tracks and samples are told apart by address, not content: shared ones are written once, equal
// copies stay separate. The song copies the data, so it does not depend on the module afterwards.
Song fromModule(const MODULE &module, uint8_t version) {
    Song song;
    song.version = version;
    song.name.assign(module.name, strnlen(module.name, sizeof module.name));
    song.channelCount = module.channelCount;
    std::copy(std::begin(module.channelPanning), std::end(module.channelPanning),
              song.panning.begin());
    song.tempo = module.tempo;
    song.speed = module.speed;

    // One block per distinct track, in order of the smallest track number that plays it.
    std::map<const TRACK *, uint16_t> blockOf, numberOf;
    song.trackTable.assign(module.trackCount, 0);
    // Track numbers start at 1 and table slots at 0; a null track leaves its slot at 0.
    for (unsigned t = 1; t <= module.trackCount; ++t) {
        const TRACK *track = module.tracks[t];
        if (!track) continue;
        // emplace keeps an existing entry, so a repeated track gets its earlier block number. If
        // tracks 1 and 3 are the same and 2 differs, the table becomes 1, 2, 1 with two blocks.
        auto [it, added] = blockOf.emplace(track, uint16_t(song.blocks.size() + 1));
        if (added) {
            numberOf[track] = uint16_t(t);
            Block block;
            block.entries.assign(track->note, track->note + track->size);
            song.blocks.push_back(std::move(block));
        }
        song.trackTable[t - 1] = it->second;
    }
    for (unsigned p = 0; p < module.patternCount; ++p) {
        std::vector<uint16_t> numbers(module.channelCount, 0);
        for (unsigned c = 0; c < module.channelCount; ++c) {
            // A shared track comes back under its smallest number, so a channel playing track 3
            // above now says 1. A null track is never in the map and stays 0.
            auto it = numberOf.find(module.patterns[p].track[c]);
            if (it != numberOf.end()) numbers[c] = it->second;
        }
        song.patterns.push_back(std::move(numbers));
    }

    // Samples by first use. The first user's size is the length the sample was loaded with.
    std::map<const uint8_t *, uint32_t> sampleOf;
    for (unsigned i = 0; i < module.instrumentCount; ++i) {
        const INSTRUMENT &src = module.instruments[i];
        Instrument ins;
        ins.type = src.type;
        ins.name.assign(src.name, strnlen(src.name, sizeof src.name));
        ins.filename.assign(src.filename, strnlen(src.filename, sizeof src.filename));
        ins.size = src.size;
        ins.rate = src.rate;
        ins.volume = src.volume;
        ins.loopstart = src.loopstart;
        ins.loopend = src.loopend;
        if (src.sample) {
            auto [it, added] = sampleOf.emplace(src.sample, uint32_t(song.samples.size() + 1));
            if (added) song.samples.emplace_back(src.sample, src.sample + uint16_t(src.size));
            ins.sample = it->second;
            // A later user of the sample keeps a smaller size but is cut to the stored length:
            // after a first user of 1000 bytes, 600 stays 600 and 1500 becomes 1000.
            ins.size = std::min<uint32_t>(src.size, song.samples[it->second - 1].size());
        }
        song.instruments.push_back(std::move(ins));
    }
    return song;
}

} // namespace amfwrite
