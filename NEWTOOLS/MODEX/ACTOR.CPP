// Sprite files and sprite drawing. A sprite file is the magic "PELANDRY", SizeX and SizeY
// (16-bit little-endian) and the frames; the file does not say how many frames it holds.
// Draw's clip area stops one column and eight rows short of the page, as it always has.
#include "ACTOR.H"
#include "INPUT.H"

#include <modex/modex.h>

#include <cstdio>
#include <cstring>
#include <new>

static const char SprMagic[8] = {'P', 'E', 'L', 'A', 'N', 'D', 'R', 'Y'};

// Largest frame block a sprite may hold: one real-mode allocation of an unsigned 16-bit count.
static const long MaxSprBytes = 65535;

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

// The file is closed before every LoadError so that nothing stays open when it unwinds
// instead of exiting (the fuzz build, or a handler that throws); LoadError never returns. The
// record is filled only once everything has succeeded.
void LoadSPR(const char *FileName, signed char NumFrames, signed char AutoInc, SpriteType *Sprite) {
    std::FILE *File = std::fopen(FileName, "rb");
    if (File == nullptr) LoadError(FileName, "Error Opening Sprite File for read!");

    unsigned char Magic[8];
    ReadBytes(File, Magic, 8);
    if (std::memcmp(Magic, SprMagic, 8) != 0) {
        std::fclose(File);
        LoadError(FileName, "Invalid Header in Sprite File!");
    }

    SpriteType s{};
    s.SizeX = ReadShort(File);
    s.SizeY = ReadShort(File);
    s.X = 0;
    s.Y = 0;
    s.CurFrame = 0;
    s.AutoInc = AutoInc;
    s.NumFrames = NumFrames;

    // Sizes and frame counts that Draw cannot work with are refused as a bad header.
    long FrameSize = static_cast<long>(s.SizeX) * s.SizeY;
    long Total = FrameSize * NumFrames;
    if (s.SizeX <= 0 || s.SizeY <= 0 || NumFrames <= 0 || Total > MaxSprBytes) {
        std::fclose(File);
        LoadError(FileName, "Invalid Header in Sprite File!");
    }

    // A failed allocation gives a null pointer, as the heap of a real-mode program does.
    s.Data = new (std::nothrow) unsigned char[static_cast<std::size_t>(Total)];
    if (s.Data == nullptr) {
        std::fclose(File);
        LoadError(FileName, "Cannot Allocate Memory for Sprite!");
    }
    s.ClipData = new (std::nothrow) unsigned char[static_cast<std::size_t>(FrameSize)];
    if (s.ClipData == nullptr) {
        std::fclose(File);
        LoadError(FileName, "Cannot Allocate Clipping Memory for Sprite!");
    }

    // Only the requested frames are read; a file that ends early leaves the rest 0.
    ReadBytes(File, s.Data, Total);
    std::fclose(File);
    *Sprite = s;
}

// Positions are worked out in int, so X + SizeX and Y + SizeY never wrap.
void Draw(SpriteType *Sprite) {
    if (Sprite->CurFrame < 0 || Sprite->CurFrame >= Sprite->NumFrames) return;
    const int X = Sprite->X, Y = Sprite->Y;
    const int SizeX = Sprite->SizeX, SizeY = Sprite->SizeY;
    const long address = static_cast<long>(Sprite->CurFrame) * SizeX * SizeY;

    if (!(-SizeY < Y && Y <= 192 && -SizeX < X && X <= 319)) return;

    // Wholly inside the clip area: straight from the frame, no copy.
    if (X >= 0 && X <= 319 - SizeX && Y >= 0 && Y <= 192 - SizeY) {
        TDRAW_BITMAP(Sprite->Data + address, X, Y, SizeX, SizeY);
        return;
    }

    int posx = X > 0 ? X : 0;
    int x = posx - X;
    int newsizex = (X + SizeX < 319 ? X + SizeX : 319) - posx;
    int posy = Y > 0 ? Y : 0;
    int y = posy - Y;
    int newsizey = (Y + SizeY < 192 ? Y + SizeY : 192) - posy;
    // At X = 319 or Y = 192 the visible part is empty, but one column or row is still drawn
    // there: the frame's first column at column 319, or its first row at row 192.
    if (newsizex <= 0) newsizex = 1;
    if (newsizey <= 0) newsizey = 1;

    // Pack the visible rows side by side in ClipData and draw them as one bitmap.
    unsigned char *p = Sprite->ClipData;
    const unsigned char *src = Sprite->Data + address + static_cast<long>(y) * SizeX + x;
    for (int q = 0; q < newsizey; ++q) {
        std::memcpy(p, src, static_cast<std::size_t>(newsizex));
        p += newsizex;
        src += SizeX;
    }
    TDRAW_BITMAP(Sprite->ClipData, posx, posy, newsizex, newsizey);
}

void NCDraw(SpriteType *Sprite) {
    if (Sprite->CurFrame < 0 || Sprite->CurFrame >= Sprite->NumFrames) return;
    const long address = static_cast<long>(Sprite->CurFrame) * Sprite->SizeX * Sprite->SizeY;
    DRAW_BITMAP(Sprite->Data + address, Sprite->X, Sprite->Y, Sprite->SizeX, Sprite->SizeY);
}
