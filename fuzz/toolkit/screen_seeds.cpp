// screen_seeds DIR: the seed corpus of fuzz_screen, written through formats. Each seed is the
// loader byte (0 LoadSCR, 1 InRawData), the page byte, then the file or files: a whole
// screen file, a raw palette with its image, and files cut short inside the colours and
// inside a row.
#include "seeds.h"

#include <formats/screen.h>

namespace {

std::vector<std::uint8_t> pixels() {
    std::vector<std::uint8_t> p(formats::kScreenPixels);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i % 7 ? i * 13 : 0);
    return p;
}

std::vector<std::uint8_t> screenFile() {
    formats::Screen s;
    for (int k = 0; k < 255; ++k) s.colours[std::size_t(k)] = {std::uint8_t(k % 64), 7, 63};
    s.pixels = pixels();
    return formats::screenBytes(s);
}

std::vector<std::uint8_t> rawFiles() {
    formats::RawPalette p;
    for (int e = 1; e < 256; ++e) p.byEntry[std::size_t(e)] = {std::uint8_t(e % 64), 1, 2};
    std::vector<std::uint8_t> b = formats::rawPaletteBytes(p);
    const auto img = pixels();
    b.insert(b.end(), img.begin(), img.end());
    return b;
}

std::vector<std::uint8_t> seed(int loader, int page, std::vector<std::uint8_t> files,
                               std::size_t cutTo = 0) {
    if (cutTo) files.resize(cutTo);
    files.insert(files.begin(), {std::uint8_t(loader), std::uint8_t(page + 2)});
    return files;
}

} // namespace

int main(int argc, char **argv) {
    return fuzz::writeSeeds(argc, argv,
                            {{"screen", seed(0, 2, screenFile())},
                             {"screen_active_page", seed(0, -1, screenFile())},
                             {"screen_cut_in_colours", seed(0, 3, screenFile(), 100)},
                             {"screen_cut_in_row", seed(0, 0, screenFile(), 765 + 1000)},
                             {"raw", seed(1, 2, rawFiles())},
                             {"raw_bad_page", seed(1, 5, rawFiles())},
                             {"raw_palette_only", seed(1, 3, rawFiles(), 765)},
                             {"raw_cut_in_row", seed(1, 0, rawFiles(), 765 + 321)}});
}
