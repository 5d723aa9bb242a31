// rux_mktoolkit DIR: writes the toolkit demo's files into DIR: the font "demo.fnt", the
// screen file "demo.scr", the raw image "demo.raw" with its raw palette "demo.rpl", and the
// sprite "demo.spr".
#include "font.h"
#include "scenery.h"

#include <formats/font.h>
#include <formats/screen.h>
#include <formats/sprite.h>

#include <cstdio>
#include <string>

namespace {

int makeAll(const std::string &dir) {
    using namespace toolkit_data;
    const struct {
        const char *name;
        bool written;
    } files[] = {
        {"demo.fnt", formats::writeFontFile(dir + "/demo.fnt", makeFont())},
        {"demo.scr", formats::writeScreenFile(dir + "/demo.scr", makeLandscape())},
        {"demo.raw", formats::writeRawImageFile(dir + "/demo.raw", makeMandelbrot())},
        {"demo.rpl", formats::writeRawPaletteFile(dir + "/demo.rpl", makeFirePalette())},
        {"demo.spr", formats::writeSpriteFile(dir + "/demo.spr", makeBall())},
    };
    for (const auto &f : files)
        if (!f.written) {
            std::fprintf(stderr, "toolkit data: cannot write %s/%s\n", dir.c_str(), f.name);
            return 1;
        }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2) return makeAll(argv[1]);
    std::fprintf(stderr, "usage: rux_mktoolkit DIR\n");
    return 2;
}
