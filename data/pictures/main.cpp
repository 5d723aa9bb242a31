// rux_mkpictures DIR WORDS: writes the palette and the intro's eight pictures into DIR, under
// the names of the show's table, and the credit pictures' words as JSON into WORDS. The words
// stand outside the data folder: they are true of these pictures alone, and a folder copied
// to be changed does not take them along.
#include "credits.h"
#include "palette.h"
#include "scenery.h"

#include <SHOWFILE.H>
#include <formats/file.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

int makeAll(const std::string &dir, const std::string &wordsFile) {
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
    if (!formats::writeFile(wordsFile, bytes)) {
        std::fprintf(stderr, "pictures: cannot write %s\n", wordsFile.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3) return makeAll(argv[1], argv[2]);
    std::fprintf(stderr, "usage: rux_mkpictures DIR WORDS\n");
    return 2;
}
