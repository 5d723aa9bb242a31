// cut_score IN OUT PATTERNS: writes the module file IN again as OUT through music/'s writer,
// its pattern list cut to the first PATTERNS patterns. With fewer than 13 the music never
// reaches pattern 12, and the show runs until a key: the long run's data (long_run.sh).
#include <amf.h>
#include <amfwrite.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    const long patterns = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
    if (patterns < 1 || patterns > 255) {
        std::fprintf(stderr, "usage: cut_score IN OUT PATTERNS (1-255)\n");
        return 2;
    }
    MODULE *m = ampLoadAMF(argv[1], 0);
    if (!m) {
        std::fprintf(stderr, "cut_score: %s: not loaded (moduleError %d)\n", argv[1], moduleError);
        return 1;
    }
    amfwrite::Song song = amfwrite::fromModule(*m);
    ampFreeModule(m);
    if (song.patterns.size() > static_cast<std::size_t>(patterns))
        song.patterns.resize(static_cast<std::size_t>(patterns));
    if (!amfwrite::writeFile(argv[2], song)) {
        std::fprintf(stderr, "cut_score: %s: cannot be written\n", argv[2]);
        return 1;
    }
    std::printf("cut_score: %s: %zu patterns\n", argv[2], song.patterns.size());
    return 0;
}
