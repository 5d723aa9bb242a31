// rux_steps: the native player's steps of a module, for the web build's tests to compare
// with the page's worklet engine. Writes the player's copy of MODULE to COPY and, for each
// call of the player's routine over SECONDS of looped play at RATE Hz in 16-bit stereo, a
// line "frames pattern row" to STEPS, and the steps' samples (16-bit little-endian stereo,
// at full gain) to SAMPLES.
//   rux_steps MODULE COPY STEPS SECONDS [RATE [SAMPLES]]
#include <sound/engine.h>
#include <sound/players_copy.h>
#include <sound/steps.h>

#include <amf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr, "usage: rux_steps MODULE COPY STEPS SECONDS [RATE [SAMPLES]]\n");
        return 2;
    }
    MODULE *m = ampLoadAMF(argv[1], 0);
    if (!m) {
        std::fprintf(stderr, "rux_steps: %s: not a module (error %d)\n", argv[1], moduleError);
        return 1;
    }
    const std::vector<std::uint8_t> copy = sound::playersCopy(*m);
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char *>(copy.data()),
               static_cast<std::streamsize>(copy.size()));
    // An engine of the intro's own kind: the position it knows is where the last step left
    // the song.
    const std::unique_ptr<sound::Engine> owned = sound::makeEngine();
    sound::Engine &engine = *owned;
    if (!engine.play(copy, true, sound::kRoutinePeriod)) {
        std::fprintf(stderr, "rux_steps: %s: the player cannot play it\n", argv[1]);
        return 1;
    }
    std::FILE *out = std::fopen(argv[3], "w");
    if (!out) return 1;
    std::FILE *samples = argc == 7 ? std::fopen(argv[6], "wb") : nullptr;
    if (argc == 7 && !samples) return 1;
    const double seconds = std::atof(argv[4]);
    const int rate = argc >= 6 ? std::atoi(argv[5]) : 13000;
    // The steps' lengths as the sound kit carries them.
    sound::StepFrames steps;
    std::vector<std::int16_t> buf;
    for (double t = 0; t < seconds; t += sound::kRoutinePeriod) {
        const std::size_t frames = steps.next(rate);
        buf.resize(frames * 2);
        engine.render({rate, 2, 2}, buf.data(), frames);
        const sound::Position p = engine.position();
        std::fprintf(out, "%zu %d %d\n", frames, p.pattern, p.row);
        // The machine's byte order is the file's: the tests run on little-endian machines.
        if (samples) std::fwrite(buf.data(), sizeof buf[0], buf.size(), samples);
    }
    const bool written = !samples || std::fclose(samples) == 0;
    return std::fclose(out) == 0 && written ? 0 : 1;
}
