// The toolkit's ACTOR module: multi-frame sprites read from sprite files, drawn on the
// active page clipped to columns 0-318 and rows 0-191 with colour 0 transparent, or whole.
#ifndef NEWTOOLS_ACTOR_H
#define NEWTOOLS_ACTOR_H

// One sprite. Data holds NumFrames frames of SizeX x SizeY bytes, frame after frame, rows
// from the top; ClipData is Draw's scratch buffer of one frame. X, Y place the frame's
// top-left pixel and may lie off the page. AutoInc is stored only; CurFrame is never advanced.
struct SpriteType {
    unsigned char *Data;     // the frames, frame after frame
    unsigned char *ClipData; // Draw's scratch buffer of one frame
    short SizeX;             // frame width in pixels
    short SizeY;             // frame height in pixels
    short X;                 // column of the frame's top-left pixel
    short Y;                 // row of the frame's top-left pixel
    signed char NumFrames;   // frames held in Data
    signed char AutoInc;     // stored only
    signed char CurFrame;    // the frame Draw and NCDraw draw
};

// Fills *Sprite from the sprite file FileName with NumFrames frames, at (0, 0), frame 0.
// On an unreadable file, a bad header or no memory, ends the program through Error.
void LoadSPR(const char *FileName, signed char NumFrames, signed char AutoInc, SpriteType *Sprite);
// Draws frame CurFrame at (X, Y) clipped to columns 0-318 and rows 0-191, colour 0 transparent.
void Draw(SpriteType *Sprite);
// Draws frame CurFrame at (X, Y) unclipped and opaque; the caller keeps it on the page.
void NCDraw(SpriteType *Sprite);

#endif
