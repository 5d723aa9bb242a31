// The show's data files: the one table of their names, what each is to the show, where it
// is drawn and how large it may be, and the colours the show keeps for itself. The intro
// loads its files by it; the data folder's checks, the picture and score generators, the
// icons, the tools and the web site's file list read it too (CMake through
// show_files.cmake, which reads the rows below), so no other source names a data file.
// It stands on nothing: a header alone, which any layer above the intro may include.
#ifndef SHOWFILE_H
#define SHOWFILE_H

// What a file is to the show.
enum ShowRole {
    PaletteRole, // the colours, loaded once at start-up and read again for the closing fade
    SkyRole,     // the sky, scrolled left across the top of the scene
    WaterRole,   // the water's rows, each drawn rotated by its own phase
    HeadingRole, // a credit heading, drawn in the colour the show sets and dims
    NameRole,    // a credit name, drawn in its own colours under a heading
    MusicRole    // the music module
};

// The files in the order the show reads them; each is its row's place in ShowFiles.
enum ShowFileId {
    PaletteFile,
    ProdFile,
    GameByFile,
    HartoFile,
    WaterFile,
    SkyFile,
    DuvanFile,
    ArtByFile,
    MusicByFile,
    ModuleFile,
    ShowFileCount
};

// The sky is drawn twice, SkyRepeat columns apart, so it repeats every 318 columns.
const short SkyRepeat = 318;
// The water has a phase for each of its first WaterPhaseRows rows; rows past them are not
// drawn.
const short WaterPhaseRows = 100;

// The colours the show keeps for itself: colour 0 is transparent wherever a sprite is drawn,
// the show sets colour 1 for the credit headings and dims it, and colour 3 for every text,
// and its closing fade darkens every colour but 255.
const short ClearColour = 0;
const short HeadingColour = 1;
const short TextColour = 3;
const short SparedColour = 255;

// The colours whose look the show decides, not the palette: a picture's pixels in them change
// as the show sets or spares them.
constexpr bool ShowSetsColour(int Colour) {
    return Colour == HeadingColour || Colour == TextColour || Colour == SparedColour;
}

// One data file. A picture may cover rows Top to Bottom and be MinX to MaxX columns wide: the
// sky's and the water's places, and for a credit Draw's clip area, in which the credits
// table (CREDITS.H) gives each of its draws its row. The first Blanked pixels of its frame are
// blanked when it is loaded, so they are never drawn.
struct ShowFileType {
    ShowFileId Id;
    const char *Name;
    ShowRole Role;
    short Top, Bottom;
    short MinX, MaxX;
    short Blanked;
};

// One row a line, as show_files.cmake reads them.
inline constexpr ShowFileType ShowFiles[ShowFileCount] = {
    {PaletteFile, "intro2.pal", PaletteRole, 0, 0, 0, 0, 0},
    {ProdFile, "prod.spr", HeadingRole, 0, 191, 0, 319, 0},
    {GameByFile, "gameby.spr", HeadingRole, 0, 191, 0, 319, 0},
    {HartoFile, "harto.spr", NameRole, 0, 191, 0, 319, 0},
    {WaterFile, "iwater.spr", WaterRole, 82, 149, 320, 320, 0},
    {SkyFile, "sky.spr", SkyRole, 33, 81, SkyRepeat, 320, 0},
    {DuvanFile, "vorlan.spr", NameRole, 0, 191, 0, 319, 294},
    {ArtByFile, "artby.spr", HeadingRole, 0, 191, 0, 319, 0},
    {MusicByFile, "musicby.spr", HeadingRole, 0, 191, 0, 319, 0},
    {ModuleFile, "ruxintro.amf", MusicRole, 0, 0, 0, 0, 0},
};

// The rows a picture's place holds.
constexpr short PlaceRows(ShowFileId File) {
    return static_cast<short>(ShowFiles[File].Bottom - ShowFiles[File].Top + 1);
}

constexpr bool RowsInOrder() {
    for (int i = 0; i < ShowFileCount; i++)
        if (ShowFiles[i].Id != i) return false;
    return true;
}
static_assert(RowsInOrder(), "each row of ShowFiles stands at its file's place");

#endif
