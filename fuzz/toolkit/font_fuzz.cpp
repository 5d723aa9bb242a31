// Fuzzes LoadFont and the drawing of what it loads; the input is the font file.
// Promises checked: a refused file changes no colour; a font that loads sets only entries
// 9-14, and draws every character (at the page's corners and beyond them, alone, in a string
// and through Write) without a fault and without a pixel landing outside page 0.
#include "memfile.h"

#include <INPUT.H>

#include <dos/dos.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Every colour a level the load must not produce by chance: 1 + entry % 62.
void MarkPalette() {
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 1 + i % 62, 2, 3);
}

bool Marked(int i) {
    const auto &d = modex::dac();
    return d[i * 3] == 1 + i % 62 && d[i * 3 + 1] == 2 && d[i * 3 + 2] == 3;
}

bool OtherPagesClear() {
    for (int p = 1; p < 4; ++p)
        if (std::any_of(modex::page(p).begin(), modex::page(p).end(), [](auto v) { return v; }))
            return false;
    return true;
}

void DrawEverything(const unsigned char *font) {
    const int w = font[0], h = font[1];
    const int xs[] = {-w + 1, 0, 160, 320 - w, 319};
    const int ys[] = {-h + 1, 0, 100, 200 - h, 199};
    char all[256];
    for (int c = 1; c < 256; ++c) all[c - 1] = static_cast<char>(c);
    all[255] = '\0';
    for (int x : xs)
        for (int y : ys) {
            for (int c = 0; c < 256; ++c) PutChar(font, static_cast<unsigned char>(c), x, y);
            Write_PutString(font, x, y, all);
            for (int j = 0; j < 4; ++j) Write(font, j, x, y, "%s%s", all, all);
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
    DrawEverything(font);
    if (!OtherPagesClear()) std::abort();
    delete[] font;
    return 0;
}
