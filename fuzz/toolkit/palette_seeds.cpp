// palette_seeds DIR: the seed corpus of fuzz_palette, written through formats: a full table,
// a short one, terminating records that set their entry or not, and a file with no end.
#include "seeds.h"

#include <formats/palette.h>

namespace {

std::vector<std::uint8_t> colours(std::size_t n) {
    std::vector<formats::Rgb> c(n);
    for (std::size_t i = 0; i < n; ++i) c[i] = {std::uint8_t(i % 64), std::uint8_t(63 - i % 64), 9};
    return formats::paletteBytes(c);
}

std::vector<std::uint8_t> withEnd(std::vector<std::uint8_t> b, std::uint8_t r, std::uint8_t g,
                                  std::uint8_t bl) {
    b.resize(b.size() - 3);
    b.insert(b.end(), {r, g, bl, 1, 2, 3});
    return b;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::uint8_t> noEnd = colours(300);
    noEnd.resize(noEnd.size() - 4);
    return fuzz::writeSeeds(argc, argv,
                            {{"full", colours(256)},
                             {"three", colours(3)},
                             {"applied_end", withEnd(colours(5), 10, 255, 0)},
                             {"first_ends", withEnd(colours(0), 255, 0, 0)},
                             {"wraps", colours(300)},
                             {"no_end", noEnd}});
}
