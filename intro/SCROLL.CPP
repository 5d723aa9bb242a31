// The sky scroll and the water ripple. Both keep their positions in function-local statics
// that start at 0 and run on through the show and the closing fade.
#include "SCROLL.H"
#include "INTROSPR.H"
#include "SHOWFILE.H"

#include <modex/modex.h>

#include <cstring>

void DoScroll(void) {
    static short count = 0; // the sky's scroll position, 0-319

    // The second copy stands 318 columns to the right of the first, not 320, so the two
    // overlap by two columns and the sky repeats every 318 columns.
    Sky.X = -count;
    Sky.Y = ShowFiles[SkyFile].Top;
    Sky.CurFrame = 0;
    Draw(&Sky);
    Sky.X = SkyRepeat - count;
    Draw(&Sky);
    // The position runs 0-319, two steps past the 318-column repeat: 318 and 319 show as 0
    // and 1, so the sky's offset runs ..., 316, 317, 0, 1, 0, 1, 2, ... and once every 320
    // frames it steps back one column.
    count++;
    if (count > 319) count = 0;
    DoLines();
}

// Copies Count bytes of Water's frame from Offset; bytes beyond the frame read as 0.
static void WaterBytes(unsigned char *Dest, long Offset, int Count) {
    long Size = static_cast<long>(Water.SizeX) * Water.SizeY;
    long Avail = Size - Offset;
    if (Avail < 0) Avail = 0;
    int n = Avail < Count ? static_cast<int>(Avail) : Count;
    if (n > 0) std::memcpy(Dest, Water.Data + Offset, static_cast<std::size_t>(n));
    if (n < Count) std::memset(Dest + n, 0, static_cast<std::size_t>(Count - n));
}

void DoLines(void) {
    static float count[WaterPhaseRows]; // each water row's phase, its shift to the left in pixels
    unsigned char temp[320];
    short q;
    // Rows past the phase table are not drawn.
    short rows = Water.SizeY < WaterPhaseRows ? Water.SizeY : WaterPhaseRows;

    for (q = 0; q < rows; q++) {
        int s = static_cast<int>(count[q]); // truncated toward zero: 0-319
        long row = static_cast<long>(q) * Water.SizeX;
        // The row rotated left by s pixels: temp[i] = pixel (i + s) mod 320.
        WaterBytes(temp, row + s, 320 - s);
        WaterBytes(temp + 320 - s, row, s);
        // 319 wide: column 319 is never written by the water.
        DRAW_BITMAP(temp, 0, ShowFiles[WaterFile].Top + q, 319, 1);

        // Each step is rounded to single precision as it is stored, so every build gives
        // the same phases. Phases wrap by 319, not 320.
        count[q] = static_cast<float>(count[q] + static_cast<double>(15 * q) / Water.SizeY);
        count[q] = static_cast<float>(count[q] + 1.0);
        while (count[q] > 319) count[q] = static_cast<float>(count[q] - 319.0);
    }
}
