// The intro's pictures: eight one-frame sprites from the current folder.
#include "INTROSPR.H"

#include <cstring>

SpriteType Prod, GameBy, Harto, Water, Sky, Duvan, ArtBy, MusicBy;

void LoadSprites(void) {
    LoadSPR("prod.spr", 1, 0, &Prod);
    LoadSPR("gameby.spr", 1, 0, &GameBy);
    LoadSPR("harto.spr", 1, 0, &Harto);
    LoadSPR("iwater.spr", 1, 0, &Water);
    LoadSPR("sky.spr", 1, 0, &Sky);
    LoadSPR("vorlan.spr", 1, 0, &Duvan);
    LoadSPR("artby.spr", 1, 0, &ArtBy);
    LoadSPR("musicby.spr", 1, 0, &MusicBy);

    // The first 294 pixels of Duvan's frame are never drawn; a smaller frame is blanked
    // only as far as it goes.
    long frame = static_cast<long>(Duvan.SizeX) * Duvan.SizeY;
    std::memset(Duvan.Data, 0, static_cast<std::size_t>(frame < 294 ? frame : 294));
}
