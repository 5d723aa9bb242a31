// ruxtool: looks into the intro's data files.
//   amf-info FILE             the loaded module as one JSON object (exit 0), or
//                             {"moduleError": N} for a refused file (exit 1)
//   render-wav FILE OUT.wav   the module played once through libopenmpt from our version 13
//                             encoding, as 44.1 kHz 16-bit stereo, with each pattern's level
// Wrong arguments exit with status 2.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include "amf.h"
#include "amfwrite.h"

#include <formats/bytes.h>
#include <formats/wav.h>

namespace ruxtool {
namespace {

// A name field as a JSON string: the bytes up to the first zero, printable ASCII as is and
// every other byte as \u00XX.
std::string jsonName(const char *field, size_t width) {
    std::string out = "\"";
    for (size_t i = 0; i < width && field[i] != 0; ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", c);
            out += buf;
        }
    }
    return out + "\"";
}

void printModule(const MODULE &m) {
    std::printf("{\"moduleError\": %d,\n", moduleError);
    std::printf(" \"type\": %u,\n \"size\": %d,\n \"filesize\": %d,\n", m.type, m.size, m.filesize);
    std::printf(" \"name\": %s,\n", jsonName(m.name, sizeof m.name).c_str());
    std::printf(" \"channelCount\": %u,\n \"channelPanning\": [", m.channelCount);
    for (int c = 0; c < 32; ++c) std::printf("%s%d", c ? ", " : "", m.channelPanning[c]);
    std::printf("],\n \"instrumentCount\": %u,\n \"patternCount\": %u,\n \"trackCount\": %u,\n",
                m.instrumentCount, m.patternCount, m.trackCount);
    std::printf(" \"tempo\": %u,\n \"speed\": %u,\n", m.tempo, m.speed);

    // Sample numbers from 1 in order of first use; instruments without sample bytes get 0.
    std::map<const uint8_t *, unsigned> sampleNumber;
    std::printf(" \"instruments\": [");
    for (unsigned i = 0; i < m.instrumentCount; ++i) {
        const INSTRUMENT &ins = m.instruments[i];
        unsigned number = 0;
        if (ins.sample)
            number = sampleNumber.emplace(ins.sample, sampleNumber.size() + 1).first->second;
        std::printf("%s\n  {\"type\": %u, \"name\": %s, \"filename\": %s, \"sample\": %u, "
                    "\"size\": %u, \"rate\": %u, \"volume\": %u, \"loopstart\": %u, "
                    "\"loopend\": %u}",
                    i ? "," : "", ins.type, jsonName(ins.name, sizeof ins.name).c_str(),
                    jsonName(ins.filename, sizeof ins.filename).c_str(), number, ins.size, ins.rate,
                    ins.volume, ins.loopstart, ins.loopend);
    }
    std::printf("],\n");

    // Each track is shown by the smallest track number that plays it.
    std::map<const TRACK *, unsigned> smallest;
    for (unsigned t = m.trackCount; t >= 1; --t)
        if (m.tracks[t]) smallest[m.tracks[t]] = t;
    std::printf(" \"patterns\": [");
    for (unsigned p = 0; p < m.patternCount; ++p) {
        std::printf("%s\n  [", p ? "," : "");
        for (unsigned c = 0; c < m.channelCount; ++c) {
            const TRACK *t = m.patterns[p].track[c];
            std::printf("%s%u", c ? ", " : "", t ? smallest[t] : 0);
        }
        std::printf("]");
    }
    std::printf("],\n \"tracks\": [");
    bool first = true;
    for (unsigned t = 1; t <= m.trackCount; ++t) {
        const TRACK *track = m.tracks[t];
        if (!track) continue;
        std::printf("%s\n  {\"number\": %u, \"size\": %u, \"notes\": [", first ? "" : ",", t,
                    unsigned(track->size));
        for (unsigned e = 0; e < track->size; ++e) {
            const NOTE &n = track->note[e];
            std::printf("%s[%u, %u, %u]", e ? ", " : "", n.timesig, n.note, n.velocity);
        }
        std::printf("]}");
        first = false;
    }
    std::printf("]}\n");
}

int amfInfo(const char *path) {
    MODULE *m = ampLoadAMF(path, 0);
    if (!m) {
        std::printf("{\"moduleError\": %d}\n", moduleError);
        return 1;
    }
    printModule(*m);
    ampFreeModule(m);
    return 0;
}

int renderWav(const char *path, const char *out) {
    MODULE *m = ampLoadAMF(path, 0);
    if (!m) {
        std::fprintf(stderr, "ruxtool: %s: not loaded (moduleError %d)\n", path, moduleError);
        return 1;
    }
    const std::vector<uint8_t> bytes = amfwrite::encode(amfwrite::fromModule(*m));
    ampFreeModule(m);

    constexpr int rate = 44100;
    std::vector<int16_t> pcm;
    std::map<int, std::pair<double, size_t>> level; // order -> (sum of squares, frames)
    double duration = 0;
    try {
        openmpt::module mod(bytes);
        duration = mod.get_duration_seconds();
        std::vector<int16_t> buf(2 * 1024);
        for (;;) {
            const int order = mod.get_current_order();
            const size_t n = mod.read_interleaved_stereo(rate, 1024, buf.data());
            if (n == 0) break;
            auto &[sum, frames] = level[order];
            for (size_t i = 0; i < 2 * n; ++i) sum += double(buf[i]) * buf[i] / 2;
            frames += n;
            pcm.insert(pcm.end(), buf.begin(), buf.begin() + 2 * n);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ruxtool: libopenmpt: %s\n", e.what());
        return 1;
    }

    formats::WavFileWriter wav;
    if (!wav.open(out, {rate, 2, 16})) {
        std::fprintf(stderr, "ruxtool: cannot write %s\n", out);
        return 1;
    }
    std::vector<uint8_t> sampleBytes(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i) formats::putLe16(&sampleBytes[2 * i], uint16_t(pcm[i]));
    const bool ok = wav.append(sampleBytes) && wav.finish();

    std::printf("duration %.3f s, %zu frames\n", duration, pcm.size() / 2);
    for (const auto &[order, sf] : level) {
        const double rms = sf.second ? std::sqrt(sf.first / double(sf.second)) / 32768.0 : 0;
        std::printf("pattern %2d  rms %6.1f dBFS\n", order,
                    rms > 0 ? 20 * std::log10(rms) : -120.0);
    }
    return ok ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: ruxtool amf-info FILE\n"
                         "       ruxtool render-wav FILE OUT.wav\n");
    return 2;
}

} // namespace
} // namespace ruxtool

int main(int argc, char **argv) {
    if (argc < 2) return ruxtool::usage();
    const std::string command = argv[1];
    if (command == "amf-info" && argc == 3) return ruxtool::amfInfo(argv[2]);
    if (command == "render-wav" && argc == 4) return ruxtool::renderWav(argv[2], argv[3]);
    return ruxtool::usage();
}
