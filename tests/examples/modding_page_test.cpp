// The table of data files on the modders' page (docs/modding.md) is the show's own: each row
// is made here from the intro's table of files and its credits table, and must stand in the
// page as it is. A credit moved by a row, a place made wider or a file renamed fails it until
// the page says so too.
#include <CREDITS.H>
#include <SHOWFILE.H>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Num(int n) {
    return std::to_string(n);
}

// "a, b, c" of the numbers given.
std::string List(const std::vector<int> &ns) {
    std::string out;
    for (int n : ns) out += (out.empty() ? "" : ", ") + Num(n);
    return out;
}

std::vector<const CreditType *> DrawsOf(const ShowFileType &f) {
    std::vector<const CreditType *> out;
    for (const CreditType &c : Credits)
        if (std::string(c.File) == f.Name) out.push_back(&c);
    return out;
}

std::string CreditRow(const ShowFileType &f) {
    const auto draws = DrawsOf(f);
    std::vector<int> patterns, rows;
    int lowest = 0;
    for (const CreditType *c : draws) {
        patterns.push_back(c->Pattern);
        rows.push_back(c->Y);
        lowest = std::max<int>(lowest, c->Y);
    }
    const bool heading = f.Role == HeadingRole;
    std::string where = (rows.size() == 1 ? "centred, row " : "centred, rows ") + List(rows);
    if (f.Blanked > 0) where += "; its first " + Num(f.Blanked) + " pixels are never drawn";
    return std::string(heading ? "credit heading" : "credit name") + " | " +
           (patterns.size() == 1 ? "pattern " : "patterns ") + List(patterns) + " | " + where +
           " | " + Num(f.MaxX) + " × " + Num(f.Bottom + 1 - lowest) + " | colour " +
           Num(ClearColour) + " | " +
           (heading ? "colour " + Num(HeadingColour) + " only"
                    : "its own, not " + Num(HeadingColour) + ", " + Num(TextColour) + ", " +
                          Num(SparedColour));
}

std::string Row(const ShowFileType &f) {
    const std::string rows = Num(f.Top) + "–" + Num(f.Bottom);
    std::string cells;
    switch (f.Role) {
    case PaletteRole:
        cells = "the palette | from start-up; read again for the closing fade | — | 256 colours | "
                "— | entry " +
                Num(ClearColour) + " black";
        break;
    case SkyRole:
        cells = "the sky | every frame | rows " + rows + ", scrolling left, two copies " +
                Num(SkyRepeat) + " apart | " + Num(f.MinX) + "–" + Num(f.MaxX) + " × " +
                Num(PlaceRows(f.Id)) + " | none: colour " + Num(ClearColour) +
                " is refused | its own";
        break;
    case WaterRole:
        cells = "the water | every frame | rows " + rows +
                ", each row rotated by its own phase | " + Num(f.MaxX) + " × " +
                Num(PlaceRows(f.Id)) + " | none: every pixel is drawn | its own";
        break;
    case HeadingRole:
    case NameRole:
        cells = CreditRow(f);
        break;
    case MusicRole:
        cells = "the music | from start-up; the show ends at pattern 12 | — | — | — | —";
        break;
    }
    return "| `" + std::string(f.Name) + "` | " + cells + " |";
}

TEST(ModdingPage, TableOfFilesIsTheShowsOwn) {
    std::ifstream in(fs::path(RUX_SOURCE_DIR) / "docs" / "modding.md");
    ASSERT_TRUE(in) << "docs/modding.md is missing";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    // The rows stand together, in the order the show reads the files.
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
        return l.rfind(std::string("| `") + ShowFiles[0].Name + "`", 0) == 0;
    });
    ASSERT_NE(first, lines.end()) << "no row for " << ShowFiles[0].Name;
    for (int i = 0; i < ShowFileCount; ++i) {
        ASSERT_LT(first + i, lines.end());
        EXPECT_EQ(first[i], Row(ShowFiles[i]));
    }
}

} // namespace
