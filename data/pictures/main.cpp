// rux_mkpictures DIR: writes the palette, the intro's eight pictures and "words.json", the
// credit pictures' words, into DIR, under the names of the show's table.
#include "credits.h"
#include "palette.h"
#include "scenery.h"

#include <SHOWFILE.H>
#include <formats/file.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

int makeAll(const std::string &dir) {
    using namespace pictures;
    const Palette pal = makePalette();
    const char *palette = ShowFiles[PaletteFile].Name;
    if (!writePalette(pal, dir + "/" + palette)) {
        std::fprintf(stderr, "pictures: cannot write %s/%s\n", dir.c_str(), palette);
        return 1;
    }
    const struct {
        const char *file;
        Picture pic;
    } scenery[] = {
        {ShowFiles[SkyFile].Name, makeSky(pal)},
        {ShowFiles[WaterFile].Name, makeWater(pal)},
    };
    auto write = [&](const Picture &pic, const char *file) {
        if (writeSprite(pic, dir + "/" + file)) return true;
        std::fprintf(stderr, "pictures: cannot write %s/%s\n", dir.c_str(), file);
        return false;
    };
    for (const auto &f : scenery)
        if (!write(f.pic, f.file)) return 1;
    for (const CreditPicture &c : creditPictures())
        if (!write(paint(c, pal), c.file)) return 1;
    const std::string words = wordsJson();
    const formats::Bytes bytes(reinterpret_cast<const std::uint8_t *>(words.data()), words.size());
    if (!formats::writeFile(dir + "/words.json", bytes)) {
        std::fprintf(stderr, "pictures: cannot write %s/words.json\n", dir.c_str());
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
