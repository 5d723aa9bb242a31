// Writes the tests' own tracker song for the show (tracker_song.h) as a ProTracker module:
// the song the modders' loop brings in.
#include "tracker_song.h"

#include <formats/file.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.mod\n", argv[0]);
        return 2;
    }
    if (!formats::writeFile(argv[1], formats::modBytes(trackersong::forTheShow()))) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
