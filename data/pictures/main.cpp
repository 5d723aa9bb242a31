// rux_mkpictures DIR: writes "intro2.pal" and the intro's eight pictures into DIR.
#include "lettering.h"
#include "palette.h"
#include "scenery.h"

#include <cstdio>
#include <string>

namespace {

int makeAll(const std::string &dir) {
    using namespace pictures;
    const Palette pal = makePalette();
    if (!writePalette(pal, dir + "/intro2.pal")) {
        std::fprintf(stderr, "pictures: cannot write %s/intro2.pal\n", dir.c_str());
        return 1;
    }
    // "vorlan.spr" loses its first 294 pixels when it is loaded: its letters start below them.
    const Picture duvan = makeName(pal, "DUVAN", 3);
    const struct {
        const char *file;
        Picture pic;
    } files[] = {
        {"sky.spr", makeSky(pal)},
        {"iwater.spr", makeWater(pal)},
        {"prod.spr", makeStudioLine()},
        {"gameby.spr", makeHeading("GAME BY")},
        {"artby.spr", makeHeading("ART BY")},
        {"musicby.spr", makeHeading("MUSIC BY")},
        {"harto.spr", makeName(pal, "HARTO", 3)},
        {"vorlan.spr", duvan},
    };
    for (const auto &f : files)
        if (!writeSprite(f.pic, dir + "/" + f.file)) {
            std::fprintf(stderr, "pictures: cannot write %s/%s\n", dir.c_str(), f.file);
            return 1;
        }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2) return makeAll(argv[1]);
    std::fprintf(stderr, "usage: rux_mkpictures DIR\n");
    return 2;
}
