// rux_mkpictures DIR: writes "intro2.pal" and the intro's pictures into DIR.
#include "palette.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rux_mkpictures DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const pictures::Palette pal = pictures::makePalette();
    if (!pictures::writePalette(pal, dir + "/intro2.pal")) {
        std::fprintf(stderr, "pictures: cannot write %s/intro2.pal\n", dir.c_str());
        return 1;
    }
    return 0;
}
