// The credit draws of patterns 1-4. Harto's picture is drawn under three headings; in
// pattern 3 it stands below Duvan's, though it is drawn before it.
#include "CREDITS.H"

const CreditType Credits[8] = {
    // Pattern 1: the studio.
    {&Prod, "prod.spr", 1, 50},
    // Pattern 2: the game.
    {&GameBy, "gameby.spr", 2, 50},
    {&Harto, "harto.spr", 2, 85},
    // Pattern 3: the art.
    {&ArtBy, "artby.spr", 3, 31},
    {&Harto, "harto.spr", 3, 100},
    {&Duvan, "vorlan.spr", 3, 69},
    // Pattern 4: the music.
    {&MusicBy, "musicby.spr", 4, 50},
    {&Harto, "harto.spr", 4, 85},
};
