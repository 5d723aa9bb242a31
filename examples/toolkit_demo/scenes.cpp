// The scenes. Each sets the colours it needs, draws on the active page and shows it with
// Send, the toolkit's page flip, so nothing is ever seen half drawn. Captions in the 8x8
// font (TPRINT_STR) name the calls; headings use the demo's own font.
#include "scenes.h"

#include <COLORMP.H>
#include <INPUT.H>
#include <MUNDANE.H>
#include <SCREEN.H>

#include <modex/modex.h>

#include <cmath>
#include <cstdio>

namespace demo {
namespace {

// A font's colours are palette entries 9-14, which a built-in palette or a picture's
// colours overwrite: the scenes that write with it set them again.
void useFontColours(const Assets &a) {
    for (int k = 0; k < 6; ++k)
        SetColor(static_cast<unsigned char>(9 + k), static_cast<unsigned char>(a.fontColours[k][0]),
                 static_cast<unsigned char>(a.fontColours[k][1]),
                 static_cast<unsigned char>(a.fontColours[k][2]));
}

void caption(const char *text, int y, int colour) {
    TPRINT_STR(text, 40, 4, y, colour);
}

} // namespace

Assets loadAssets() {
    Assets a;
    a.font = LoadFont("demo.fnt");
    for (int k = 0; k < 6; ++k)
        GET_DAC_REGISTER(9 + k, &a.fontColours[k][0], &a.fontColours[k][1], &a.fontColours[k][2]);
    LoadSPR("demo.spr", 4, 0, &a.ball);
    return a;
}

void releaseAssets(Assets &a) {
    delete[] a.font;
    delete[] a.ball.Data;
    delete[] a.ball.ClipData;
    a = Assets{};
}

// All 256 entries as a 16 x 16 grid, under each of the four built-in palettes in turn.
// Palette 3 sets only entries 0-15 and 255: the rest keep palette 2's colours.
bool builtInPalettes(Tour &tour, Assets &) {
    static const char *const names[4] = {"InitPal(0): all black", "InitPal(1): four ramps",
                                         "InitPal(2): seven ramps", "InitPal(3): 16 colours"};
    static const int captionColour[4] = {0, 63, 251, 15}; // white in each (none in palette 0)
    for (int n = 0; n < 4; ++n) {
        for (int c = 0; c < 256; ++c) {
            int x = (c % 16) * 20, y = (c / 16) * 12;
            FILL_BLOCK(x, y, x + 19, y + 11, c);
        }
        FILL_BLOCK(0, 192, 319, 199, 0);
        caption(names[n], 192, captionColour[n]);
        InitPal(n);
        Send();
        char name[16];
        std::snprintf(name, sizeof name, "palette%d", n);
        if (!tour.done(name)) return false;
    }
    return true;
}

// Rings in entries 16-111, a rainbow, turned by Cycle one entry a frame.
bool colourCycle(Tour &tour, Assets &a) {
    for (int i = 0; i < 96; ++i) {
        double h = i / 96.0 * 6.283185307179586;
        auto level = [h](double phase) {
            return static_cast<unsigned char>(31.5 + 31.5 * std::cos(h - phase));
        };
        SetColor(static_cast<unsigned char>(16 + i), level(0), level(2.094), level(4.189));
    }
    unsigned char row[320];
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            row[x] = static_cast<unsigned char>(
                16 + static_cast<int>(std::hypot(x - 160, (y - 100) * 1.2)) % 96);
        DRAW_BITMAP(row, 0, y, 320, 1);
    }
    useFontColours(a);
    SolidRect(60, 84, 259, 116, 14, 0);
    Write(a.font, 1, 160, 93, "Cycle(16, 111, 1)");
    Send();
    while (tour.running(40)) Cycle(16, 111, 1); // Cycle waits for the retrace itself
    return tour.done("cycle");
}

// Out to black from one page, in from black to the other: Fade(2) shows the page drawn
// while the screen was dark with its one Send.
bool fadeOutAndIn(Tour &tour, Assets &a) {
    InitPal(1);
    useFontColours(a);
    FILL_BLOCK(0, 0, 319, 199, 40); // a dark grey
    Write(a.font, 1, 160, 80, "Fade(0): out to black");
    Send();
    Fade(0);
    FILL_BLOCK(0, 0, 319, 199, 96); // a dark red, drawn while the screen is black
    Write(a.font, 1, 160, 80, "Fade(2): in from black");
    caption("the palette found is faded in", 120, 63);
    InitPal(1);
    useFontColours(a);
    Fade(2);
    return tour.done("fade");
}

// Write's three justifications against a line at column 160, and a formatted number.
bool justifiedText(Tour &tour, Assets &a) {
    InitPal(3);
    useFontColours(a);
    FILL_BLOCK(0, 0, 319, 199, 6);
    DRAW_LINE(160, 20, 160, 150, 2);
    Write(a.font, 0, 160, 30, "Left: from X");
    Write(a.font, 1, 160, 60, "Centred on X");
    Write(a.font, 2, 160, 90, "Right: up to X");
    Write(a.font, 1, 160, 120, "%d x %d cells", a.font[0], a.font[1]);
    caption("Write(font, 0 | 1 | 2, 160, y, ...)", 170, 3);
    Send();
    return tour.done("text");
}

// The three boxes of MUNDANE.
bool boxes(Tour &tour, Assets &a) {
    InitPal(3);
    useFontColours(a);
    FILL_BLOCK(0, 0, 319, 199, 4);
    Rect(20, 40, 100, 120, 12);
    SolidRect(120, 40, 200, 120, 3, 2);
    ShadowRect(220, 40, 295, 120, 3, 7, 0);
    caption("Rect", 130, 3);
    TPRINT_STR("SolidRect", 9, 124, 130, 3);
    TPRINT_STR("ShadowRect", 10, 220, 130, 3);
    Write(a.font, 1, 160, 10, "Boxes");
    Send();
    return tour.done("boxes");
}

// A screen file loaded into the hidden page, then shown. It sets colours 0-254 and leaves
// 255 alone, so the caption is in colour 255.
bool screenImage(Tour &tour, Assets &) {
    SetColor(255, 63, 63, 63);
    LoadSCR("demo.scr", GET_ACTIVE_PAGE());
    caption("LoadSCR(\"demo.scr\", page)", 4, 255);
    Send();
    return tour.done("screen");
}

// A raw image and its raw palette: colours 255 down to 1 come from the file, colour 0 stays
// as it was (black), and every pixel is written, 0 included.
bool rawImage(Tour &tour, Assets &) {
    SetColor(0, 0, 0, 0);
    InRawData("demo.raw", "demo.rpl", GET_ACTIVE_PAGE());
    FILL_BLOCK(0, 0, 319, 11, 0);
    caption("InRawData(\"demo.raw\", \"demo.rpl\", page)", 2, 64); // 64: near white here
    Send();
    return tour.done("raw");
}

// The ball across every edge of Draw's clip area (columns 0-318, rows 0-191) over the
// landscape on the background page, which CopyBG puts under each frame.
bool movingSprite(Tour &tour, Assets &a) {
    SetColor(255, 63, 63, 63);
    LoadSCR("demo.scr", 3);
    SET_ACTIVE_PAGE(3);
    FILL_BLOCK(319, 0, 319, 191, 0); // what Draw leaves alone, in black
    FILL_BLOCK(0, 192, 319, 199, 0);
    TPRINT_STR("Draw clips at column 319 and row 192", 40, 4, 192, 255);
    Send(); // back to a work page: Send makes one of pages 0 and 1 active again
    Send();
    for (int f = 0; tour.running(36); ++f) {
        a.ball.X = static_cast<short>((f * 4 + 200) % 400 - 40);
        a.ball.Y = static_cast<short>(84 + 120 * std::sin(f * 0.09));
        a.ball.CurFrame = static_cast<signed char>(f / 4 % 4);
        CopyBG(GET_ACTIVE_PAGE());
        Draw(&a.ball);
        Send();
    }
    return tour.done("sprite");
}

} // namespace demo
