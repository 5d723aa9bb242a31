// A program for the toolkit's tests of the paths that end the program. Its error handler
// keeps the file it is given, and an atexit routine reports on stderr whether text mode was
// set and that file ("-" for none or when the handler was not called). It either calls
// Error with a message (after loading a sprite file, when one is given) or loads a sprite or
// font file, optionally failing one array allocation.
//
//   toolkit_helper error MESSAGE [SPRITEFILE]
//   toolkit_helper loadspr FILE NUMFRAMES [N]   (N: fail the N-th allocation of LoadSPR)
//   toolkit_helper loadfont FILE [N]            (N: fail the N-th allocation of LoadFont)
#include "ACTOR.H"
#include "INPUT.H"

#include <dos/dos.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

int allocationsLeft = -1; // fail the allocation that brings this to 0; -1: never fail
std::string failedFile = "-";

void KeepFailedFile(const char *FileName) {
    if (FileName != nullptr) failedFile = FileName;
}

void ReportAtExit() {
    std::fprintf(stderr, "atexit text-mode=%d loading=%s\n", dos::inTextMode() ? 1 : 0,
                 failedFile.c_str());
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
    SetErrorHandler(KeepFailedFile);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "error") == 0) {
        SpriteType s{};
        if (argc == 4) LoadSPR(argv[3], 1, 0, &s);
        Error(argv[2]);
    }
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
    std::fprintf(stderr, "usage: toolkit_helper error MESSAGE [SPRITEFILE] | loadspr FILE "
                         "NUMFRAMES [N] | loadfont FILE [N]\n");
    return 2;
}
