// The captions and the credits. Both routines decide from the music's position alone what
// to draw, and count their colour steps in frames, in function-local levels that are never
// reset. DoText asks for the position once a call; DoSprites asks again for every test, the
// pattern first and the row only when the pattern matches, so a test may combine a pattern
// and a row read on either side of the player's routine.
#include "CAPTIONS.H"
#include "CREDITS.H"
#include "SHOWFILE.H"

#include <COLORMP.H>

#include <modex/modex.h>
#include <sound/amp.h>

static const char *const StoryLines[6] = {
    "         It is a time of war.         ", // pattern 5
    "    Armies arrive by the shipload,    ", "           heroes are made,           ",
    "      and fortunes won or lost.      ",  "    And only one thing is certain:    ",
    " Only one army will remain standing.  ", // pattern 10
};

void DoText(void) {
    static short c = 0; // colour 3: grey in pattern 0, green from pattern 4
    short q = ampGetRow();
    short qq = ampGetPattern();

    if (qq == 0 && q < 32) {
        if (c < 60) c += 2;
        SetColor(TextColour, c, c, c);
    }
    if (qq == 0 && q > 31) {
        if (c > 0) c -= 2;
        SetColor(TextColour, c, c, c);
    }
    if (qq == 4) {
        c = 63;
        FILL_BLOCK(5, 150, 315, 199, 0);
        SetColor(TextColour, 0, c, 0);
    }
    if (qq > 4) {
        FILL_BLOCK(5, 170, 315, 190, 0);
        SetColor(TextColour, 0, c, 0);
    }
    if (qq >= 5 && qq <= 10 && q < 50) TPRINT_STR(StoryLines[qq - 5], 40, 5, 170, TextColour);
}

// Draws the credits of `Pattern` from the table, centred, and shows colour 1 at level `c`
// right after the heading.
static void DrawCredits(short Pattern, short c) {
    bool Heading = true;
    for (const CreditType &Credit : Credits) {
        if (Credit.Pattern != Pattern) continue;
        SpriteType *s = Credit.Sprite;
        s->X = static_cast<short>((320 - s->SizeX) / 2);
        s->Y = Credit.Y;
        s->CurFrame = 0;
        Draw(s);
        if (Heading) SetColor(HeadingColour, c, c, c);
        Heading = false;
    }
}

void DoSprites(void) {
    static short c = 63; // colour 1's grey level: white at each credit's start, dimming by 3

    if (ampGetPattern() == 1 && ampGetRow() < CreditRows) {
        DrawCredits(1, c);
        if (c > 3) c -= 3;
    }
    if (ampGetRow() > 60) c = 63;
    for (short Pattern = 2; Pattern <= 4; Pattern++) {
        if (ampGetPattern() == Pattern && ampGetRow() < CreditRows) {
            DrawCredits(Pattern, c);
            if (c > 3) c -= 3;
        }
    }
}
