// The credit draws of patterns 1-4. Harto's picture is drawn under three headings; in
// pattern 3 it stands below Duvan's, though it is drawn before it.
#include "CREDITS.H"

const CreditType Credits[8] = {
    // Pattern 1: the studio.
    {&Prod, ShowFiles[ProdFile].Name, 1, 50},
    // Pattern 2: the game.
    {&GameBy, ShowFiles[GameByFile].Name, 2, 50},
    {&Harto, ShowFiles[HartoFile].Name, 2, 85},
    // Pattern 3: the art.
    {&ArtBy, ShowFiles[ArtByFile].Name, 3, 31},
    {&Harto, ShowFiles[HartoFile].Name, 3, 100},
    {&Duvan, ShowFiles[DuvanFile].Name, 3, 69},
    // Pattern 4: the music.
    {&MusicBy, ShowFiles[MusicByFile].Name, 4, 50},
    {&Harto, ShowFiles[HartoFile].Name, 4, 85},
};
