// A program for the toolkit's tests of the paths that end the program. It registers an
// atexit routine that reports on stderr whether text mode was set and which file a loader
// was reading ("-" for none), then either calls
// Error with a message or loads a sprite or font file, optionally failing one array
// allocation.
//
//   toolkit_helper error MESSAGE
//   toolkit_helper loadspr FILE NUMFRAMES [N]   (N: fail the N-th allocation of LoadSPR)
//   toolkit_helper loadfont FILE [N]            (N: fail the N-th allocation of LoadFont)
#include "ACTOR.H"
#include "INPUT.H"

#include <dos/dos.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int allocationsLeft = -1; // fail the allocation that brings this to 0; -1: never fail

void ReportAtExit() {
    std::fprintf(stderr, "atexit text-mode=%d loading=%s\n", dos::inTextMode() ? 1 : 0,
                 LoadingFile ? LoadingFile : "-");
}

} // namespace

// LoadSPR and LoadFont take their buffers through the nothrow array form of new. This replacement
// (the language lets a program supply its own) hands out memory as the default one does, except
// that it returns null for the chosen allocation.
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    if (allocationsLeft > 0 && --allocationsLeft == 0) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

int main(int argc, char **argv) {
    std::atexit(ReportAtExit);
    if (argc == 3 && std::strcmp(argv[1], "error") == 0) Error(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "loadspr") == 0) {
        if (argc == 5) allocationsLeft = std::atoi(argv[4]);
        SpriteType s{};
        LoadSPR(argv[2], static_cast<signed char>(std::atoi(argv[3])), 0, &s);
        std::printf("loaded %d x %d", s.SizeX, s.SizeY);
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "loadfont") == 0) {
        if (argc == 4) allocationsLeft = std::atoi(argv[3]);
        unsigned char *Font = LoadFont(argv[2]);
        std::printf("loaded %d x %d", Font[0], Font[1]);
        delete[] Font;
        return 0;
    }
    std::fprintf(stderr, "usage: toolkit_helper error MESSAGE | loadspr FILE NUMFRAMES [N] | "
                         "loadfont FILE [N]\n");
    return 2;
}
