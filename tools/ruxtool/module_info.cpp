// The music module commands: the loaded module as JSON, and the module played once through
// the intro's own player into a WAV file with each pattern's level.
#include "module_info.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "amf.h"

#include <args/files.h>
#include <datacheck/folder.h>
#include <formats/bytes.h>
#include <formats/file.h>
#include <formats/wav.h>
#include <sound/engine.h>
#include <sound/players_copy.h>

namespace ruxtool {
namespace {

using Json = nlohmann::ordered_json;

// A name field: the bytes up to the first zero, each byte the character U+00XX (so stored as
// UTF-8 here). Dumped with ensure_ascii, every byte outside printable ASCII reads \u00XX.
std::string nameOf(const char *field, size_t width) {
    std::string out;
    for (size_t i = 0; i < width && field[i] != 0; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Json instrumentsOf(const MODULE &m) {
    // Sample numbers from 1 in order of first use; instruments without sample bytes get 0.
    std::map<const uint8_t *, unsigned> sampleNumber;
    Json list = Json::array();
    for (unsigned i = 0; i < m.instrumentCount; ++i) {
        const INSTRUMENT &ins = m.instruments[i];
        unsigned number = 0;
        if (ins.sample)
            number = sampleNumber.emplace(ins.sample, sampleNumber.size() + 1).first->second;
        list.push_back({{"type", unsigned(ins.type)},
                        {"name", nameOf(ins.name, sizeof ins.name)},
                        {"filename", nameOf(ins.filename, sizeof ins.filename)},
                        {"sample", number},
                        {"size", ins.size},
                        {"rate", unsigned(ins.rate)},
                        {"volume", unsigned(ins.volume)},
                        {"loopstart", ins.loopstart},
                        {"loopend", ins.loopend}});
    }
    return list;
}

Json patternsOf(const MODULE &m) {
    // Each track is shown by the smallest track number that plays it.
    std::map<const TRACK *, unsigned> smallest;
    for (unsigned t = m.trackCount; t >= 1; --t)
        if (m.tracks[t]) smallest[m.tracks[t]] = t;
    Json list = Json::array();
    for (unsigned p = 0; p < m.patternCount; ++p) {
        Json channels = Json::array();
        for (unsigned c = 0; c < m.channelCount; ++c) {
            const TRACK *t = m.patterns[p].track[c];
            channels.push_back(t ? smallest[t] : 0u);
        }
        list.push_back(std::move(channels));
    }
    return list;
}

Json tracksOf(const MODULE &m) {
    Json list = Json::array();
    for (unsigned t = 1; t <= m.trackCount; ++t) {
        const TRACK *track = m.tracks[t];
        if (!track) continue;
        Json notes = Json::array();
        for (unsigned e = 0; e < track->size; ++e) {
            const NOTE &n = track->note[e];
            notes.push_back({unsigned(n.timesig), unsigned(n.note), unsigned(n.velocity)});
        }
        list.push_back({{"number", t}, {"size", unsigned(track->size)}, {"notes", notes}});
    }
    return list;
}

Json moduleOf(const MODULE &m) {
    Json panning = Json::array();
    for (int c = 0; c < 32; ++c) panning.push_back(int(m.channelPanning[c]));
    return {{"moduleError", int(moduleError)},
            {"type", unsigned(m.type)},
            {"size", m.size},
            {"filesize", m.filesize},
            {"name", nameOf(m.name, sizeof m.name)},
            {"channelCount", unsigned(m.channelCount)},
            {"channelPanning", panning},
            {"instrumentCount", unsigned(m.instrumentCount)},
            {"patternCount", unsigned(m.patternCount)},
            {"trackCount", unsigned(m.trackCount)},
            {"tempo", unsigned(m.tempo)},
            {"speed", unsigned(m.speed)},
            {"instruments", instrumentsOf(m)},
            {"patterns", patternsOf(m)},
            {"tracks", tracksOf(m)}};
}

// One space of indent per level, every character outside printable ASCII escaped.
void printJson(const Json &j) {
    std::cout << j.dump(1, ' ', true) << '\n';
}

// Why the loader refused the file `path`, as one line on standard error. The loader's -2
// stands both for a file it cannot read and one that ends early, and its -3 for an empty
// file too, so the file is looked at again to tell them apart.
void reportRefused(const std::string &path) {
    errno = 0;
    const auto bytes = formats::readFile(path);
    if (!bytes) {
        args::sayFileFault("ruxtool", path, "read", errno);
        return;
    }
    std::string why = refusalMeaning(moduleError);
    if (bytes->empty())
        why = datacheck::kEmpty;
    else if (moduleError == -2)
        why = "ends early, at offset " + std::to_string(bytes->size());
    std::fprintf(stderr, "ruxtool: %s: %s\n", path.c_str(), why.c_str());
}

} // namespace

const char *refusalMeaning(int moduleError) {
    switch (moduleError) {
    case -1:
        return "has no pattern or no instrument, or is too large for memory";
    case -2:
        return "cannot be read, or ends before its last sample";
    case -3:
        return "not a music module of a version this reader takes, or beyond its limits";
    }
    return "refused by the reader";
}

int amfInfo(const std::string &path) {
    MODULE *m = ampLoadAMF(path.c_str(), 0);
    if (!m) {
        printJson({{"moduleError", int(moduleError)}});
        reportRefused(path);
        return 1;
    }
    printJson(moduleOf(*m));
    ampFreeModule(m);
    return 0;
}

int renderWav(const std::string &path, const std::string &out) {
    if (args::sameFile(path, out)) {
        std::fprintf(stderr, "ruxtool: %s: is the file read, %s; name another file to write\n",
                     out.c_str(), path.c_str());
        return 1;
    }
    MODULE *m = ampLoadAMF(path.c_str(), 0);
    if (!m) {
        reportRefused(path);
        return 1;
    }
    // An engine of the intro's own kind, played once: the module sounds as it does in the
    // show, and the position it knows is where the last chunk left the song.
    const std::unique_ptr<sound::Engine> owned = sound::makeEngine();
    sound::Engine &engine = *owned;
    bool playing = false;
    try {
        playing = engine.play(sound::playersCopy(*m), false, 0);
    } catch (const std::exception &) {
        // a module our writer cannot encode: the player cannot play it either
    }
    ampFreeModule(m);
    if (!playing) {
        std::fprintf(stderr, "ruxtool: %s: the player cannot play it\n", path.c_str());
        return 1;
    }

    constexpr int rate = 44100;
    constexpr std::size_t chunk = 1024;
    std::vector<std::int16_t> pcm;
    std::map<int, std::pair<double, std::size_t>> level; // pattern -> (sum of squares, frames)
    std::vector<std::int16_t> buf(2 * chunk);
    for (;;) {
        const int pattern = engine.position().pattern;
        const std::size_t n = engine.render({rate, 2, 2}, buf.data(), chunk);
        if (n == 0) break;
        auto &[sum, frames] = level[pattern];
        for (std::size_t i = 0; i < 2 * n; ++i) sum += double(buf[i]) * buf[i] / 2;
        frames += n;
        pcm.insert(pcm.end(), buf.begin(), buf.begin() + static_cast<long>(2 * n));
    }
    const double duration = double(pcm.size() / 2) / rate;

    formats::WavFileWriter wav;
    std::vector<uint8_t> sampleBytes(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) formats::putLe16(&sampleBytes[2 * i], uint16_t(pcm[i]));
    errno = 0;
    if (!wav.open(out, {rate, 2, 16}) || !wav.append(sampleBytes) || !wav.finish()) {
        args::sayFileFault("ruxtool", out, "written", errno);
        return 1;
    }

    std::printf("duration %.3f s, %zu frames\n", duration, pcm.size() / 2);
    for (const auto &[order, sf] : level) {
        const double rms = sf.second ? std::sqrt(sf.first / double(sf.second)) / 32768.0 : 0;
        std::printf("pattern %2d  rms %6.1f dBFS\n", order,
                    rms > 0 ? 20 * std::log10(rms) : -120.0);
    }
    return 0;
}

} // namespace ruxtool
