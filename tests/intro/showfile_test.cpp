// The show's table (SHOWFILE.H) as its readers take it: the build's lists, which CMake reads
// from the same rows, the data folder's check, and the places it gives the pictures.
#include <SHOWFILE.H>
#include <datacheck/folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A comma at the end adds no empty item and an empty list gives no items, while two commas in a
// row give an empty name, which the comparisons below would show.
std::vector<std::string> split(const std::string &list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

// The names come in the order of the table's rows, whatever order the roles are given in, so
// comparing with a CMake list checks the order of the files too.
std::vector<std::string> namesOf(std::initializer_list<ShowRole> roles) {
    std::vector<std::string> out;
    for (const ShowFileType &f : ShowFiles)
        if (std::find(roles.begin(), roles.end(), f.Role) != roles.end()) out.push_back(f.Name);
    return out;
}

TEST(ShowTable, CMakeReadsTheSameFilesInTheSameOrder) {
    EXPECT_EQ(split(RUX_SHOW_FILES_ALL),
              namesOf({PaletteRole, SkyRole, WaterRole, HeadingRole, NameRole, MusicRole}));
    EXPECT_EQ(split(RUX_SHOW_FILES_PICTURES),
              namesOf({PaletteRole, SkyRole, WaterRole, HeadingRole, NameRole}));
    EXPECT_EQ(split(RUX_SHOW_FILES_MUSIC), std::vector<std::string>{ShowFiles[ModuleFile].Name});
}

// Only the sets of names have to agree here, so both lists are sorted first. Repeats are kept: a
// file checked twice makes the lists differ in length.
TEST(ShowTable, TheFolderCheckReadsEveryFileOnce) {
    std::vector<std::string> table;
    for (const ShowFileType &f : ShowFiles) table.push_back(f.Name);
    std::vector<std::string> checked = datacheck::dataFiles();
    std::sort(table.begin(), table.end());
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, table);
}

TEST(ShowTable, EachFileHasItsRoleAndPlace) {
    struct Case {
        ShowFileId id;
        ShowRole role;
        int top, bottom, minX, maxX, blanked;
    };
    // The sky's rows 33-81 above the water's 82-149; a credit anywhere in Draw's clip area.
    const Case cases[] = {
        {PaletteFile, PaletteRole, 0, 0, 0, 0, 0},     {SkyFile, SkyRole, 33, 81, 318, 320, 0},
        {WaterFile, WaterRole, 82, 149, 320, 320, 0},  {ProdFile, HeadingRole, 0, 191, 0, 319, 0},
        {GameByFile, HeadingRole, 0, 191, 0, 319, 0},  {ArtByFile, HeadingRole, 0, 191, 0, 319, 0},
        {MusicByFile, HeadingRole, 0, 191, 0, 319, 0}, {HartoFile, NameRole, 0, 191, 0, 319, 0},
        {DuvanFile, NameRole, 0, 191, 0, 319, 294},    {ModuleFile, MusicRole, 0, 0, 0, 0, 0},
    };
    // The id is used as the index into the table, so a row moved without its id shows up here
    // under the wrong name.
    for (const Case &c : cases) {
        const ShowFileType &f = ShowFiles[c.id];
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(f.Role, c.role);
        EXPECT_EQ(f.Top, c.top);
        EXPECT_EQ(f.Bottom, c.bottom);
        EXPECT_EQ(f.MinX, c.minX);
        EXPECT_EQ(f.MaxX, c.maxX);
        EXPECT_EQ(f.Blanked, c.blanked);
        EXPECT_EQ(datacheck::blankedPixels(f.Name), std::size_t(c.blanked));
    }
    // Both end rows count: 81 - 33 + 1 = 49 for the sky and 149 - 82 + 1 = 68 for the water.
    EXPECT_EQ(PlaceRows(SkyFile), 49);
    EXPECT_EQ(PlaceRows(WaterFile), 68);
}

TEST(ShowTable, NamesAreDistinct) {
    std::vector<std::string> names;
    for (const ShowFileType &f : ShowFiles) names.push_back(f.Name);
    // adjacent_find compares neighbours only, so equal names must be brought together first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

} // namespace
