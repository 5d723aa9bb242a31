// Colour setting through the DAC, the palette file reader, the built-in palettes, colour
// cycling and the fades. The fades move integer levels by one unit a step, so after 63
// steps every level has arrived; the 64th writes the final palette once more.
#include "COLORMP.H"
#include "SCREEN.H"

#include <modex/modex.h>

#include <cmath>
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

void ClearColor(int c) {
    SET_DAC_REGISTER(c, 0, 0, 0);
}

// The sum is truncated whatever the FPU's rounding mode, and only its low 16 bits are kept,
// so negative numbers round unevenly: Round(-1.2) is 0, Round(-1.5) is -1. A sum beyond
// what a 64-bit integer holds, or not a number, gives 0 instead of an undefined conversion.
short Round(float x) {
    const double sum = std::trunc(static_cast<double>(x) + 0.5);
    if (!(sum > -9.2e18 && sum < 9.2e18)) return 0;
    const auto whole = static_cast<long long>(sum);
    return static_cast<short>(static_cast<unsigned short>(whole & 0xFFFF));
}

// Palette 3: the sixteen colours of entries 0-15, then entry 255.
static const unsigned char Pal3[17][4] = {
    {0, 0, 0, 0},     {1, 0, 63, 63},    {2, 32, 32, 32}, {3, 63, 63, 63}, {4, 16, 16, 16},
    {5, 0, 0, 32},    {6, 0, 0, 16},     {7, 0, 0, 63},   {8, 63, 63, 63}, {9, 63, 63, 63},
    {10, 0, 63, 0},   {11, 0, 0, 63},    {12, 63, 63, 0}, {13, 0, 63, 63}, {14, 63, 0, 63},
    {15, 63, 63, 63}, {255, 63, 63, 63},
};

// Palette 2's seven hues: which of red, green and blue follow the level table.
static const unsigned char Pal2Hues[7][3] = {
    {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
};

// PalNum is compared unsigned: negative numbers, like those above 3, change nothing.
void InitPal(int PalNum) {
    switch (static_cast<unsigned>(PalNum)) {
    case 0:
        for (int i = 0; i < 256; i++) ClearColor(i);
        break;
    case 1:
        for (int i = 0; i < 256; i++) {
            unsigned char v = static_cast<unsigned char>(i & 63);
            SetColor(static_cast<unsigned char>(i), i < 128 ? v : 0,
                     (i < 64 || (i >= 128 && i < 192)) ? v : 0, (i < 64 || i >= 192) ? v : 0);
        }
        break;
    case 2:
        // Levels 0, 2, 4, 5, ... 63: 1.8 x k formed in double, rounded as a float.
        for (int i = 0; i < 252; i++) {
            int k = i % 36;
            unsigned char L = static_cast<unsigned char>(Round(static_cast<float>(1.8 * k)));
            const unsigned char *hue = Pal2Hues[i / 36];
            SetColor(static_cast<unsigned char>(i), hue[0] ? L : 0, hue[1] ? L : 0, hue[2] ? L : 0);
        }
        break;
    case 3:
        for (const auto &e : Pal3) SetColor(e[0], e[1], e[2], e[3]);
        break;
    default:
        break;
    }
}

void Cycle(int StartColor, int EndColor, int Steps) {
    for (int step = 0; step < Steps; step++) {
        short r0, g0, b0;
        GET_DAC_REGISTER(StartColor, &r0, &g0, &b0);
        SYNC_DISPLAY();
        for (int i = StartColor + 1; i <= EndColor; i++) {
            short r, g, b;
            GET_DAC_REGISTER(i, &r, &g, &b);
            SET_DAC_REGISTER(i - 1, r, g, b);
        }
        SET_DAC_REGISTER(EndColor, r0, g0, b0);
    }
}

// The whole table into source, entry 0 red first.
static void ReadTable(short *source) {
    for (int i = 0; i < 256; i++)
        GET_DAC_REGISTER(i, &source[i * 3], &source[i * 3 + 1], &source[i * 3 + 2]);
}

static void WriteTable(const short *source) {
    for (int i = 0; i < 256; i++)
        SET_DAC_REGISTER(i, source[i * 3], source[i * 3 + 1], source[i * 3 + 2]);
}

void Fade(int ToWhere) {
    if (ToWhere < 0 || ToWhere > 3) return;
    short source[768], dest[768];
    ReadTable(source);
    for (int i = 0; i < 768; i++) {
        switch (ToWhere) {
        case 0:
            dest[i] = 0;
            break;
        case 1:
            dest[i] = 63;
            break;
        case 2:
            dest[i] = source[i];
            source[i] = 0;
            break;
        default:
            dest[i] = source[i];
            source[i] = 63;
            break;
        }
    }
    for (int step = 0; step < 64; step++) {
        for (int i = 0; i < 768; i++) {
            if (dest[i] < source[i]) source[i]--;
            if (dest[i] > source[i]) source[i]++;
            if (source[i] < 0) source[i] = 0;
            if (source[i] > 63) source[i] = 63;
        }
        SYNC_DISPLAY();
        WriteTable(source);
        // Fading in shows the page drawn before the fade while every level is still within
        // one of black (or white): one flip, after the first step's colours.
        if (step == 0 && ToWhere >= 2) Send();
    }
}

void FadeTo(const short *dest) {
    short source[768];
    ReadTable(source);
    for (int step = 0; step < 64; step++) {
        for (int i = 0; i < 768; i++) {
            if (source[i] > dest[i]) source[i]--;
            if (source[i] < dest[i]) source[i]++;
        }
        SYNC_DISPLAY();
        WriteTable(source);
    }
}
