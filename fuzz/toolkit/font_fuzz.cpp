// Fuzzes LoadFont and the drawing of what it loads. The input is the font file; LoadFont reads
// only its first 4 + 256 x cell + 18 bytes, and what follows is the text to draw: records of a
// byte `how` (place how % 25 of the page's corners, edges, centre and beyond, drawn through
// how / 25 % 6: each character alone, Write_PutString, or Write justified 0-3), a length and
// that many characters, up to kTextBytes in all: only the glyphs the text uses are drawn (the
// seeds carry texts that reach every way and place).
// Promises checked: a refused file changes no colour; a font that loads sets only entries
// 9-14, and draws its text without a fault and without a pixel landing outside page 0.
#include "memfile.h"

#include <INPUT.H>

#include <dos/dos.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The text read after the font: room for one record of 255 characters and a few short ones,
// so that no input draws more than about twice its font.
constexpr std::size_t kTextBytes = 300;

// Every colour a level the load must not produce by chance: 1 + entry % 62.
void MarkPalette() {
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 1 + i % 62, 2, 3);
}

bool Marked(int i) {
    const auto &d = modex::dac();
    return d[i * 3] == 1 + i % 62 && d[i * 3 + 1] == 2 && d[i * 3 + 2] == 3;
}

bool OtherPagesClear() {
    static const modex::Page clear{};
    for (int p = 1; p < 4; ++p)
        if (std::memcmp(modex::page(p).data(), clear.data(), clear.size()) != 0) return false;
    return true;
}

// Draws n characters of text (n <= 256) through one of the six ways at place 0-24: x and y
// each one of a cell hanging off the left (top) edge, the edge, the middle, the cell touching
// the right (bottom) edge, the last column (row). The strings end at their first NUL.
void Draw(const unsigned char *font, int how, const std::uint8_t *text, std::size_t n) {
    const int w = font[0], h = font[1];
    const int xs[] = {-w + 1, 0, 160, 320 - w, 319};
    const int ys[] = {-h + 1, 0, 100, 200 - h, 199};
    const int place = how % 25, x = xs[place % 5], y = ys[place / 5];
    const int way = how / 25 % 6;
    if (way == 0) {
        for (std::size_t i = 0; i < n; ++i) PutChar(font, text[i], x, y);
        return;
    }
    char str[257];
    std::memcpy(str, text, n);
    str[n] = '\0';
    if (way == 1)
        Write_PutString(font, x, y, str);
    else
        Write(font, way - 2, x, y, "%s", str);
}

void DrawText(const unsigned char *font, const std::uint8_t *text, std::size_t size) {
    size = std::min(size, kTextBytes);
    for (std::size_t at = 0; at < size;) {
        const int how = text[at++];
        std::size_t n = 0;
        if (at < size) {
            n = text[at++];
            n = std::min(n, size - at);
        }
        Draw(font, how, text + at, n);
        at += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::MemFile file("font");
    file.set(data, size);
    modex::reset();
    MarkPalette();

    unsigned char *font = nullptr;
    try {
        font = LoadFont(file.path());
    } catch (const ToolkitExit &e) {
        if (e.status != 255) std::abort();
        for (int i = 0; i < 256; ++i)
            if (!Marked(i)) std::abort();
        dos::reset();
        return 0;
    }
    for (int i = 0; i < 256; ++i)
        if ((i < 9 || i > 14) && !Marked(i)) std::abort();
    if (font[0] < 1 || font[1] < 1 || font[0] * font[1] > 127) std::abort();
    const std::size_t fontBytes = 4 + 256 * std::size_t(font[0] * font[1]) + 18;
    if (size < fontBytes) std::abort();
    DrawText(font, data + fontBytes, size - fontBytes);
    if (!OtherPagesClear()) std::abort();
    delete[] font;
    return 0;
}
