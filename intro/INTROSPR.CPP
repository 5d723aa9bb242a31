// The intro's pictures: eight one-frame sprites from the current folder.
#include "INTROSPR.H"
#include "SHOWFILE.H"

#include <cstring>

SpriteType Prod, GameBy, Harto, Water, Sky, Duvan, ArtBy, MusicBy;

void LoadSprites(void) {
    LoadSPR(ShowFiles[ProdFile].Name, 1, 0, &Prod);
    LoadSPR(ShowFiles[GameByFile].Name, 1, 0, &GameBy);
    LoadSPR(ShowFiles[HartoFile].Name, 1, 0, &Harto);
    LoadSPR(ShowFiles[WaterFile].Name, 1, 0, &Water);
    LoadSPR(ShowFiles[SkyFile].Name, 1, 0, &Sky);
    LoadSPR(ShowFiles[DuvanFile].Name, 1, 0, &Duvan);
    LoadSPR(ShowFiles[ArtByFile].Name, 1, 0, &ArtBy);
    LoadSPR(ShowFiles[MusicByFile].Name, 1, 0, &MusicBy);

    // The first pixels of Duvan's frame (294) are never drawn; a smaller frame is blanked
    // only as far as it goes.
    long frame = static_cast<long>(Duvan.SizeX) * Duvan.SizeY;
    long blanked = ShowFiles[DuvanFile].Blanked;
    std::memset(Duvan.Data, 0, static_cast<std::size_t>(frame < blanked ? frame : blanked));
}
