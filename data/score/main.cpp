// rux_mkscore DIR: composes the intro's score and writes it into DIR as the show's music file.
#include <cstdio>
#include <string>

#include <SHOWFILE.H>

#include "amfwrite.h"
#include "compose.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rux_mkscore DIR\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + ShowFiles[ModuleFile].Name;
    if (!amfwrite::writeFile(path, score::composeScore())) {
        std::fprintf(stderr, "rux_mkscore: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
