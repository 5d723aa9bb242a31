// font_seeds DIR: the seed corpus of fuzz_font, written through formats: fonts of several
// cell sizes up to 127 pixels, one with all 256 glyphs, three with texts to draw, and refused
// ones (cut short, a zero width, a cell of 128 pixels).
#include "seeds.h"

#include <formats/font.h>

namespace {

// A w x h font whose codes first..last have pixels counting through the colours 9-14.
formats::Font font(int w, int h, unsigned first, unsigned last) {
    formats::Font f{static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), {}, {}};
    f.glyphs.assign(256 * f.cellBytes(), 0);
    for (unsigned c = first; c <= last; ++c)
        for (std::size_t i = 0; i < f.cellBytes(); ++i)
            if ((c + i) % 3)
                f.glyphs[c * f.cellBytes() + i] = static_cast<std::uint8_t>(9 + (c + i) % 6);
    for (std::uint8_t k = 0; k < 6; ++k) f.colours[k] = {k, std::uint8_t(k * 10), 63};
    return f;
}

// `font`'s bytes and a text after it: records of (how, length, characters) that draw a short
// word in each of the six ways at every one of the 25 places, and characters 1-255 in one.
std::vector<std::uint8_t> withText(std::vector<std::uint8_t> font) {
    static const char word[] = "Az~ ";
    for (int how = 0; how < 150; how += 7) {
        font.push_back(static_cast<std::uint8_t>(how));
        font.push_back(4);
        font.insert(font.end(), word, word + 4);
    }
    font.push_back(25 + 12); // the whole set through Write_PutString at the centre
    font.push_back(255);
    for (int c = 1; c < 256; ++c) font.push_back(static_cast<std::uint8_t>(c));
    return font;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(n);
    return b;
}

} // namespace

int main(int argc, char **argv) {
    formats::Font zero = font(8, 8, 65, 70);
    zero.sizeX = 0;
    return fuzz::writeSeeds(argc, argv,
                            {{"8x14", formats::fontBytes(font(8, 14, 32, 126))},
                             {"8x14_text", withText(formats::fontBytes(font(8, 14, 32, 126)))},
                             {"1x127_text", withText(formats::fontBytes(font(1, 127, 0, 255)))},
                             {"127x1_text", withText(formats::fontBytes(font(127, 1, 0, 255)))},
                             {"all_256", formats::fontBytes(font(3, 3, 0, 255))},
                             {"three_glyphs", formats::fontBytes(font(5, 5, 65, 67))},
                             {"127x1", formats::fontBytes(font(127, 1, 48, 57))},
                             {"1x127", formats::fontBytes(font(1, 127, 200, 255))},
                             {"cut_short", cut(formats::fontBytes(font(8, 8, 65, 90)), 1000)},
                             {"zero_width", formats::fontBytes(zero)},
                             {"cell_128", formats::fontBytes(font(8, 16, 65, 66))}});
}
