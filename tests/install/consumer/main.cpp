// A C++17 program on the toolkit built as C++20: it draws headless, saves and reads back a
// PNG, writes and reads a palette and a font, and walks the sound kit's table of cards, so
// that the views of the formats' and the kit's interfaces cross from one standard to the
// other. Prints "consumer: ok" and ends with 0 when everything came back as it went out.
//   consumer DIR
#include <COLORMP.H>
#include <MUNDANE.H>

#include <formats/file.h>
#include <formats/font.h>
#include <formats/palette.h>
#include <formats/png.h>
#include <formats/view.h>
#include <modex/modex.h>
#include <modex/modex_state.h>
#include <sound/cards.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

static_assert(__cplusplus == 201703L, "the package must leave a C++17 program at C++17");

namespace {

int failures = 0;

void check(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "consumer: %s\n", what);
    ++failures;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    // A box on the shown page, into a PNG and back.
    SET_VGA_MODEX(0, 320, 200, 4);
    SetColor(7, 63, 0, 0);
    SET_ACTIVE_PAGE(0);
    SET_DISPLAY_PAGE(0);
    SolidRect(10, 10, 40, 30, 7, 7);
    std::vector<std::uint8_t> rgb(modex::kPageSize * 3);
    modex::toRgb(modex::page(modex::displayPage()), modex::dac(), rgb.data());
    const std::string png = dir + "/box.png";
    check(formats::writePngFile(png, modex::kWidth, modex::kHeight, rgb.data()), "writePngFile");
    const auto file = formats::readFile(png);
    check(file.has_value(), "readFile");
    if (file) {
        const auto picture = formats::readPng(*file);
        check(bool(picture), "readPng");
        if (picture) {
            check(picture.value().at(20, 20) == 0xFF0000, "the box is not red");
            check(picture.value().at(100, 100) != 0xFF0000, "beside the box is red");
        }
    }

    // A palette through a file.
    const std::array<formats::Rgb, 2> colours{{{1, 2, 3}, {63, 0, 63}}};
    const std::string pal = dir + "/two.pal";
    check(formats::writePaletteFile(pal, colours), "writePaletteFile");
    const auto palFile = formats::readFile(pal);
    const auto palette = formats::readPalette(palFile ? *palFile : std::vector<std::uint8_t>{});
    check(palette && palette.value().colours.size() == 2 && palette.value().colours[1].b == 63,
          "readPalette");

    // A font in memory: a glyph is a view of its cell.
    formats::Font font;
    font.sizeX = 2;
    font.sizeY = 1;
    font.glyphs.resize(formats::kFontGlyphs * 2);
    font.glyphs[65 * 2 + 1] = 12;
    const auto read = formats::readFont(formats::fontBytes(font));
    check(read && read.value().glyph(65).size() == 2 && read.value().glyph(65)[1] == 12 &&
              !read.value().blank(65) && read.value().blank(66),
          "readFont");
    const formats::Bytes some(font.glyphs.data(), 4);
    check(some.subspan(2).size() == 2 && some.first(1).size() == 1, "Bytes");

    // The kit's table of cards.
    const formats::View<sound::CardKind> cards = sound::cardKinds();
    bool sb16 = false;
    for (const sound::CardKind &c : cards) sb16 = sb16 || c.id == ID_SB16;
    check(!cards.empty() && sb16 && sound::cardKind(ID_SB16) != nullptr, "cardKinds");

    check(formats::Rgb8{1, 2, 3} == formats::Rgb8{1, 2, 3} &&
              formats::Rgb8{1, 2, 3} != formats::Rgb8{1, 2, 4},
          "Rgb8's comparisons");

    if (failures) return 1;
    std::printf("consumer: ok\n");
    return 0;
}
