// Bitmap fonts and formatted text, keyboard input through the BIOS keyboard service and
// the console, and the toolkit's single fatal-error path. A font buffer is SizeX, SizeY
// (a byte each), the CharMap of 256 glyph numbers (255: blank) and the stored glyphs.
#include "INPUT.H"
#include "MUNDANE.H"

#include <dos/dos.h>
#include <modex/modex.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

static void (*ErrorHandler)(const char *FileName) = nullptr;

// The largest glyph cell a font may have, in pixels: it keeps every file offset below
// 32,768 and the font buffer below 64 KB.
static const long MaxCell = 127;
// Bytes before the first stored glyph of a font buffer: the two sizes and the CharMap.
static const long FontHead = 258;

// Reads Count bytes; whatever the file lacks reads as 0.
static void ReadBytes(std::FILE *File, unsigned char *Buf, long Count) {
    std::size_t Got = std::fread(Buf, 1, static_cast<std::size_t>(Count), File);
    std::memset(Buf + Got, 0, static_cast<std::size_t>(Count) - Got);
}

static short ReadShort(std::FILE *File) {
    unsigned char b[2];
    ReadBytes(File, b, 2);
    return static_cast<short>(b[0] | (b[1] << 8));
}

// The file is read twice: once to find the blank characters with one glyph of scratch
// space, once to read the stored glyphs straight into the buffer. Every refusal comes
// before anything is allocated or set, and closes the file first, so that nothing leaks
// when LoadError unwinds instead of exiting (the fuzz build, or a handler that throws).
unsigned char *LoadFont(const char *FileName) {
    std::FILE *File = std::fopen(FileName, "rb");
    if (File == nullptr) LoadError(FileName, "Error Opening Font File for read!");

    short SizeX = ReadShort(File);
    short SizeY = ReadShort(File);
    long S = static_cast<long>(SizeX) * SizeY;
    // A cell the buffer cannot describe, or a file shorter than its cells and colours, is
    // refused rather than read on blindly.
    long Length = std::fseek(File, 0, SEEK_END) == 0 ? std::ftell(File) : -1;
    if (SizeX < 1 || SizeY < 1 || S > MaxCell || Length < 4 + 256 * S + 18) {
        std::fclose(File);
        LoadError(FileName, "Invalid Header in Font File!");
    }
    std::fseek(File, 4, SEEK_SET);

    unsigned char CharMap[256];
    unsigned char tempbuffer[400];
    int blanks = 256;
    int point = 0;
    for (int z = 0; z < 256; z++) {
        ReadBytes(File, tempbuffer, S);
        CharMap[z] = 255;
        for (long i = 0; i < S; i++)
            if (tempbuffer[i] != 0) {
                // With all 256 characters drawn, character 255 gets glyph number 255 and is
                // taken as blank: only 255 glyphs are stored.
                CharMap[z] = static_cast<unsigned char>(point);
                point++;
                blanks--;
                break;
            }
    }

    std::fseek(File, 0, SEEK_SET);
    SizeX = ReadShort(File);
    SizeY = ReadShort(File);

    // Zero-filled, so the cell left unused when all 256 characters have pixels holds 0.
    unsigned char *Buf = new (std::nothrow) unsigned char[256 * S - blanks * S + FontHead]();
    if (Buf == nullptr) {
        std::fclose(File);
        LoadError(FileName, "Cannot allocate memory for user font!");
    }
    Buf[0] = static_cast<unsigned char>(SizeX);
    Buf[1] = static_cast<unsigned char>(SizeY);
    std::memcpy(Buf + 2, CharMap, 256);

    long pointer = FontHead;
    for (int z = 0; z < 256; z++) {
        if (CharMap[z] == 255) {
            std::fseek(File, S, SEEK_CUR);
        } else {
            ReadBytes(File, Buf + pointer, S);
            pointer += S;
        }
    }

    std::fseek(File, 4 + 256 * S, SEEK_SET);
    for (int c = 9; c <= 14; c++) {
        unsigned char rgb[3];
        ReadBytes(File, rgb, 3);
        SET_DAC_REGISTER(c, rgb[0], rgb[1], rgb[2]);
    }
    std::fclose(File);
    return Buf;
}

void PutChar(const unsigned char *Buf, unsigned char l, int X, int Y) {
    unsigned char n = Buf[2 + l];
    if (n == 255) return;
    int SizeX = Buf[0], SizeY = Buf[1];
    TDRAW_BITMAP(Buf + FontHead + static_cast<long>(n) * SizeX * SizeY, X, Y, SizeX, SizeY);
}

// Every byte is one cell: blank characters still move the pen on by the cell width.
void Write_PutString(const unsigned char *FB, int X, int Y, const char *String) {
    int x = X;
    for (const char *p = String; *p != '\0'; p++) {
        PutChar(FB, static_cast<unsigned char>(*p), x, Y);
        x += FB[0];
    }
}

// str holds at most 139 characters: a longer text is cut there, never written past the
// buffer. Centring halves the width as an unsigned number, so the left half gets the
// smaller share of an odd width.
void Write(const unsigned char *FontBuf, int Justify, int X, int Y, const char *fmt, ...) {
    char str[140];
    std::va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(str, sizeof str, fmt, args);
    va_end(args);
    if (n < 0) str[0] = '\0';
    unsigned w = static_cast<unsigned>(std::strlen(str)) * FontBuf[0];
    int Start = X;
    if (Justify == 1)
        Start = X - static_cast<int>(w / 2);
    else if (Justify == 2)
        Start = X - static_cast<int>(w);
    Write_PutString(FontBuf, Start, Y, str);
}

int GetKey(void) {
    if (bioskey(1) == 0) return 0;
    int key = bioskey(0);
    int lo = key & 0xFF;
    int hi = (key >> 8) & 0xFF;
    return lo != 0 ? lo : hi + 256;
}

void Flush(void) {
    while (kbhit()) getch();
}

int Read(void) {
    int b = GetKey();
    int MoveMent;
    if (b == 0) return 0;
    switch (b) {
    case KEY_LEFT:
        MoveMent = 1;
        break;
    case KEY_UP:
        MoveMent = 2;
        break;
    case KEY_RIGHT:
        MoveMent = 3;
        break;
    case KEY_DOWN:
        MoveMent = 4;
        break;
    case 32:
        MoveMent = 5;
        break;
    case 13:
        MoveMent = 6;
        break;
    default:
        MoveMent = b;
        break;
    }
    return MoveMent;
}

void Error(const char *Message) {
    LoadError(nullptr, Message);
}

void LoadError(const char *FileName, const char *Message) {
    UnInit();
    std::fputs(Message, stdout);
    std::fflush(stdout);
    FatalExit(FileName);
}

void SetErrorHandler(void (*Handler)(const char *FileName)) {
    ErrorHandler = Handler;
}

void FatalExit(const char *FileName) {
    if (ErrorHandler != nullptr) ErrorHandler(FileName);
#ifdef RUX_FUZZ_BUILD
    throw ToolkitExit{255};
#else
    // Status -1, which the shell sees as 255; routines registered with atexit still run.
    std::exit(255);
#endif
}
