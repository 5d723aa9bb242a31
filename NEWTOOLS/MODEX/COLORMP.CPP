// Colour setting through the DAC, and the palette file reader.
#include "COLORMP.H"

#include <modex/modex.h>

#include <cstdio>

void SetColor(unsigned char c, unsigned char r, unsigned char g, unsigned char b) {
    SET_DAC_REGISTER(c, r, g, b);
}

void LoadPal(const char *FileName) {
    std::FILE *handle = std::fopen(FileName, "rb");
    if (!handle) return;     // nothing to set from a file that cannot be opened
    unsigned char count = 0; // entry numbers wrap at 256
    int red = 0, green = 0, blue = 0;
    while (red != 255 && green != 255 && blue != 255) {
        red = std::fgetc(handle);
        green = std::fgetc(handle);
        blue = std::fgetc(handle);
        // A file that ends before its terminating record stops at its end.
        if (red == EOF || green == EOF || blue == EOF) break;
        if (red != 255) {
            SetColor(count, static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                     static_cast<unsigned char>(blue));
            count++;
        }
    }
    std::fclose(handle);
}
