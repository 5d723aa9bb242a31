// The toolkit's ACTOR module: multi-frame sprites read from sprite files, drawn on the
// active page clipped to columns 0-318 and rows 0-191 with colour 0 transparent, or whole.
#ifndef NEWTOOLS_ACTOR_H
#define NEWTOOLS_ACTOR_H

// One sprite. Data holds NumFrames frames of SizeX x SizeY bytes, frame after frame, rows
// from the top; ClipData is Draw's scratch buffer of one frame. X, Y place the frame's
// top-left pixel and may lie off the page. AutoInc is stored only; CurFrame is never advanced.
// LoadSPR fills it; the program then sets X, Y and CurFrame before each Draw, and gives Data
// and ClipData back with delete[] when it is done with the sprite.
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
// Data and ClipData are new[] buffers of the caller's, to delete[] both; a second LoadSPR
// into the same record does not free the first ones.
void LoadSPR(const char *FileName, signed char NumFrames, signed char AutoInc, SpriteType *Sprite);
// Draws frame CurFrame at (X, Y) clipped to columns 0-318 and rows 0-191, colour 0 transparent.
// A frame number outside 0..NumFrames-1 draws nothing. No allocation. `make bench` (README's
// "Speed and memory"): 217 ns for a 100 x 30 credit inside the clip area, 379 ns for it
// clipped at the left, 1.73 us for the 320 x 49 sky at X 0.
void Draw(SpriteType *Sprite);
// Draws frame CurFrame at (X, Y) unclipped and opaque; the caller keeps it on the page.
// `make bench`: 181 ns for the 320 x 49 sky.
void NCDraw(SpriteType *Sprite);

#endif
