// Module file writer. Layout per version: header (40 bytes; + channel count and 16 or 32
// panning bytes from version 9; + tempo and speed from 13), pattern table, instruments (59
// bytes up to version 9, 65 from 10), track table, track blocks, sample data.
#include "amfwrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace amfwrite {
namespace {

class Bytes {
  public:
    void u8(unsigned v) { out_.push_back(uint8_t(v)); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // A fixed-width text field, cut or padded with zero bytes.
    void text(const std::string &s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void raw(const uint8_t *p, size_t n) { out_.insert(out_.end(), p, p + n); }
    std::vector<uint8_t> take() { return std::move(out_); }

  private:
    std::vector<uint8_t> out_;
};

int versionOrder(uint8_t version) {
    return version < 128 ? version : int(version) - 256;
}

} // namespace

std::vector<uint8_t> encode(const Song &song) {
    const int version = versionOrder(song.version);
    Bytes b;
    b.text("AMF", 3);
    b.u8(song.version);
    b.text(song.name, 32);
    b.u8(unsigned(song.instruments.size()));
    b.u8(unsigned(song.patterns.size()));
    b.u16(unsigned(song.trackTable.size()));
    if (version >= 9) {
        b.u8(song.channelCount);
        const size_t panning = version >= 12 ? 32 : 16;
        for (size_t c = 0; c < panning; ++c) b.u8(uint8_t(song.panning[c]));
    }
    if (version >= 13) {
        b.u8(song.tempo);
        b.u8(song.speed);
    }
    for (const auto &pattern : song.patterns)
        for (uint16_t t : pattern) b.u16(t);
    const bool oldLayout = version < 10;
    for (const Instrument &ins : song.instruments) {
        b.u8(ins.type);
        b.text(ins.name, 32);
        b.text(ins.filename, 13);
        b.u32(ins.sample);
        if (oldLayout) {
            b.u16(ins.size);
            b.u16(ins.rate);
            b.u8(ins.volume);
            b.u16(ins.loopstart);
            b.u16(ins.loopend);
        } else {
            b.u32(ins.size);
            b.u16(ins.rate);
            b.u8(ins.volume);
            b.u32(ins.loopstart);
            b.u32(ins.loopend);
        }
    }
    for (uint16_t block : song.trackTable) b.u16(block);
    for (const Block &block : song.blocks) {
        b.u16(unsigned(block.entries.size()));
        b.u8(block.type);
        for (const NOTE &n : block.entries) {
            b.u8(n.timesig);
            b.u8(n.note);
            b.u8(n.velocity);
        }
        if (version == 1 && !block.entries.empty()) b.raw(block.trailer.data(), 3);
    }
    for (const auto &sample : song.samples) b.raw(sample.data(), sample.size());
    return b.take();
}

bool writeFile(const std::string &path, const Song &song) {
    const std::vector<uint8_t> bytes = encode(song);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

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
    for (unsigned t = 1; t <= module.trackCount; ++t) {
        const TRACK *track = module.tracks[t];
        if (!track) continue;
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
            ins.size = std::min<uint32_t>(src.size, song.samples[it->second - 1].size());
        }
        song.instruments.push_back(std::move(ins));
    }
    return song;
}

} // namespace amfwrite
