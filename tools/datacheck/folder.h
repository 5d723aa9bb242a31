// A data folder as the intro will find it: the palette walked as the toolkit's loader walks
// it, the pictures read by the strict sprite reader, and what is wrong with each of them for
// the show. The music's share is the module loader's own (ampMapAMF).
#pragma once

#include <SHOWFILE.H>

#include <formats/sprite.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace datacheck {

// The files and places of the show's table (SHOWFILE.H).
inline constexpr const char *kPalette = ShowFiles[PaletteFile].Name;
inline constexpr const char *kSky = ShowFiles[SkyFile].Name;
inline constexpr const char *kWater = ShowFiles[WaterFile].Name;
inline constexpr const char *kMusic = ShowFiles[ModuleFile].Name;

// The sky's place (rows 33-81) and the water's (rows 82-149).
inline constexpr int kSkyTop = ShowFiles[SkyFile].Top, kSkyRows = PlaceRows(SkyFile);
inline constexpr int kWaterTop = ShowFiles[WaterFile].Top, kWaterRows = PlaceRows(WaterFile);

// The row of the show's table that names `file`, or null.
const ShowFileType *showFile(const std::string &file);

// The pixels of a picture's frame that the intro never draws: those it blanks when it loads
// it (the first 294 of Duvan's picture).
std::size_t blankedPixels(const std::string &file);

// True when the show draws `file` as a credit heading: in colour 1 alone.
bool isHeadingFile(const std::string &file);

// The pixels of a picture's frame that the show draws, from the first to one past the last:
// those past the blanked ones and, of the water, the rows its phases reach.
struct DrawnPixels {
    std::size_t from, to;
};
DrawnPixels drawnPixels(const std::string &file, const formats::Sprite &s);

// The words for a file that holds no byte, told in place of any other fault in it.
inline constexpr const char *kEmpty = "is empty";

// The files the intro reads: the palette, the sky, the water, each credit's file once in
// the order of the credits table, and the music.
const std::vector<std::string> &dataFiles();
// The credits' files, each once, in the order of the credits table.
const std::vector<std::string> &creditFiles();

// The palette file, walked record by record as the toolkit's loader reads it.
struct Palette {
    std::vector<std::uint8_t> bytes;
    std::string fault; // the strict reader's fault with its offset (formats::at), why it cannot be
                       // read, or ""
    bool terminated = false; // a record with a 255 ends it before the file does
    int coloursSet = 0;      // the entries the loader sets, from 0
    // The first level above 63 in a record the loader sets, other than a 255 of the
    // terminating record: where it stands and its value.
    std::optional<std::size_t> highLevelAt;
    std::uint8_t highLevel = 0;
};

// A picture: its sprite (frame 0) when the strict reader takes it, otherwise why not.
struct Picture {
    std::optional<formats::Sprite> sprite;
    std::string fault;
    std::size_t frames = 0; // the whole frames the file's length holds, when it reads
};

// The folder's palette and pictures as read.
struct Folder {
    std::filesystem::path dir;
    bool hasPalette = false, paletteReadable = false, paletteEmpty = false;
    Palette palette;
    std::vector<std::pair<std::string, Picture>> pictures; // sky, water, then the credits
    bool hasMusic = false;
    std::optional<std::vector<std::uint8_t>> music; // its bytes, when it could be read
    int musicError = 0;                             // errno when it could not

    const Picture &picture(const std::string &file) const;
    // True when every picture is there and the strict reader takes it.
    bool allPicturesRead() const;
};

Folder readFolder(const std::filesystem::path &dir);

// The data installed with the running program, in `relative` to the program's own folder,
// when `dir` holds none of the intro's files and that folder exists; nothing otherwise. A
// program in the build tree has no such folder beside it.
std::optional<std::filesystem::path> installedData(const std::filesystem::path &dir,
                                                   const std::string &relative);

// What ruxtool check refuses in the palette or a picture ("" when nothing), with the byte
// offset where it shows; the music's share is ruxtool's own.
std::string fileFault(const Folder &folder, const std::string &file);

// A credit too large for its place: where it shows, what is wrong, and whether it is its
// height (else its width).
struct SizeFault {
    std::size_t offset;
    std::string what;
    bool height;
};
std::optional<SizeFault> creditSizeFault(const std::string &file, const formats::Sprite &s);
// A credit with no transparent pixel among those the show draws, which it draws as a solid
// block: where its pixels start and what is wrong.
std::optional<SizeFault> opaqueCreditFault(const std::string &file, const formats::Sprite &s);

} // namespace datacheck
