// The intro's driver: sets up the screen, the palette, the pictures and the sound, shows the
// opening quotation, draws a frame per display refresh until a key is pressed or the music
// reaches pattern 12, then fades colours 0-254 and the music out together.
#include "RUXINTRO.H"
#include "CAPTIONS.H"
#include "INTROSPR.H"
#include "SCROLL.H"
#include "SHOWFILE.H"
#include "SOUND.H"

#include <COLORMP.H>
#include <INPUT.H>
#include <SCREEN.H>
#include <modex/modex.h>

#include <cstdio>

// One frame of the show, in the loop and in the fade alike.
static void Frame(void) {
    DoScroll();
    DoText();
    DoSprites();
    Send();
}

int RuxMain(void) {
    short rr[256], gg[256], bb[256]; // the fade tables: the palette file's levels
    short q, qq, c;
    std::FILE *handle;

    SET_VGA_MODEX(0, 320, 200, 4);
    LoadPal(ShowFiles[PaletteFile].Name);

    // Second reading of the palette file, into the fade tables. The terminating record
    // is stored too, in the entry after the last colour.
    for (q = 0; q < 256; q++) rr[q] = gg[q] = bb[q] = 0;
    handle = std::fopen(ShowFiles[PaletteFile].Name, "rb");
    if (handle) {
        for (c = 0; c < 256; c++) {
            int r = std::fgetc(handle), g = std::fgetc(handle), b = std::fgetc(handle);
            if (r == EOF || g == EOF || b == EOF) break; // the file ends early
            rr[c] = static_cast<short>(r);
            gg[c] = static_cast<short>(g);
            bb[c] = static_cast<short>(b);
            if (r == 255 || g == 255 || b == 255) break;
        }
        std::fclose(handle);
    }

    SET_ACTIVE_PAGE(0);
    SET_DISPLAY_PAGE(1);

    LoadSprites();

    SetColor(HeadingColour, 0, 0, 0);
    SetColor(TextColour, 63, 63, 63);

    GoSound();

    TPRINT_STR("He who has a thousand friends has not", 50, 10, 150, TextColour);
    TPRINT_STR("a friend to spare, and he who has one", 50, 10, 158, TextColour);
    TPRINT_STR("  enemy shall meet him everywhere.", 50, 10, 166, TextColour);
    TPRINT_STR("                           -Varnock", 50, 10, 184, TextColour);
    COPY_PAGE(0, 1);

    // The key is tested before the music in every pass; -1 (no player) stays in the loop.
    for (;;) {
        if (GetKey() != 0) break;
        if (ampGetPattern() >= 12) break;
        Frame();
    }

    // The closing fade: every entry but 255 one level darker per frame, and the music's
    // volume 64 down to 1, 64 frames.
    for (q = 0; q < 64; q++) {
        for (qq = 0; qq < SparedColour; qq++) {
            rr[qq]--;
            gg[qq]--;
            bb[qq]--;
            if (rr[qq] < 0) rr[qq] = 0;
            if (gg[qq] < 0) gg[qq] = 0;
            if (bb[qq] < 0) bb[qq] = 0;
            SET_DAC_REGISTER(qq, rr[qq], gg[qq], bb[qq]);
        }
        Frame();
        mcpSetMasterVolume(64 - q);
    }
    return 0;
}
