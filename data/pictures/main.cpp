// rux_mkpictures DIR: writes "intro2.pal" and the intro's eight pictures into DIR.
// rux_mkpictures --preview DIR OUT.png [FRAME [SCENE [LEVEL [X,Y,W,H]]]]: composes one
// frame of the show from the files in DIR (scene 0 sky and water, 1-4 the credits of
// patterns 1-4, colour 1 at grey LEVEL) and writes it as a PNG 960 pixels wide, the whole
// frame or the rectangle X,Y,W,H of it.
#include "lettering.h"
#include "palette.h"
#include "preview.h"
#include "scenery.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: rux_mkpictures DIR\n"
                 "       rux_mkpictures --preview DIR OUT.png [FRAME [SCENE [LEVEL [X,Y,W,H]]]]\n");
    return 2;
}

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
    if (argc >= 4 && argc <= 8 && std::string(argv[1]) == "--preview") {
        pictures::PreviewFrame what;
        if (argc > 4) what.frame = std::atoi(argv[4]);
        if (argc > 5) what.scene = std::atoi(argv[5]);
        if (argc > 6) what.headingLevel = std::atoi(argv[6]);
        if (argc > 7 && std::sscanf(argv[7], "%d,%d,%d,%d", &what.cropX, &what.cropY, &what.cropW,
                                    &what.cropH) != 4)
            return usage();
        return pictures::writePreview(argv[2], what, argv[3]) ? 0 : 1;
    }
    return usage();
}
