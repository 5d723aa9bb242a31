// The picture loaders: the colours each file sets and the one each leaves, transparent and
// opaque pixels, the pages left as found whatever page is named, and missing or short files
// that apply only what they hold.
#include <SCREEN.H>

#include "toolkit_support.h"

#include <formats/screen.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using toolkit_test::WriteFixture;
using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;

const Rgb kOld = {5, 6, 7};        // every colour before a load
const std::uint8_t kOldPixel = 77; // every pixel of every page before a load

// Pixel (x, y) of the test pictures: 0 in places, and a shift by a column or row shows.
std::uint8_t PicturePixel(int x, int y) {
    return static_cast<std::uint8_t>((x * 3 + y * 7) % 256);
}

Bytes Picture() {
    Bytes p(formats::kScreenPixels);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p[std::size_t(y) * 320 + x] = PicturePixel(x, y);
    return p;
}

// Colour k of the test files.
Rgb FileColour(int k) {
    return {k % 64, (k / 4) % 64, (k * 5) % 64};
}

Bytes ScreenFile() {
    formats::Screen s;
    for (int k = 0; k < 255; ++k) {
        const Rgb c = FileColour(k);
        s.colours[std::size_t(k)] = {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])};
    }
    s.pixels = Picture();
    return formats::screenBytes(s);
}

Bytes RawPaletteFile() {
    formats::RawPalette p;
    for (int k = 1; k < 256; ++k) {
        const Rgb c = FileColour(k);
        p.byEntry[std::size_t(k)] = {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])};
    }
    return formats::rawPaletteBytes(p);
}

Bytes Cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

Rgb Colour(int k) {
    short r, g, b;
    GET_DAC_REGISTER(k, &r, &g, &b);
    return {r, g, b};
}

std::uint8_t At(int page, int x, int y) {
    return modex::page(page)[std::size_t(y) * 320 + x];
}

// Page 1 active, page 0 shown, every pixel kOldPixel, every colour kOld.
void Fresh() {
    modex::reset();
    SET_VGA_MODEX(0, 320, 200, 4);
    for (int p = 0; p < 4; ++p) modex::mutablePage(p).fill(kOldPixel);
    for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, kOld[0], kOld[1], kOld[2]);
    SET_DISPLAY_PAGE(0);
    SET_ACTIVE_PAGE(1);
}

// Colours first..last come from the file, the others are kOld.
void ExpectColours(int first, int last) {
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(Colour(k), k >= first && k <= last ? FileColour(k) : kOld) << "colour " << k;
}

// The first `pixels` pixels of page `page` hold the picture (0 drawn as 0 when `opaque`, left
// as kOldPixel otherwise); the rest keep kOldPixel.
void ExpectPicture(int page, std::size_t pixels, bool opaque) {
    int wrong = 0;
    for (std::size_t i = 0; i < formats::kScreenPixels; ++i) {
        const int x = int(i % 320), y = int(i / 320);
        std::uint8_t want = kOldPixel;
        if (i < pixels) want = PicturePixel(x, y) || opaque ? PicturePixel(x, y) : kOldPixel;
        if (At(page, x, y) != want && wrong++ < 3)
            ADD_FAILURE() << "page " << page << " (" << x << "," << y << ") is "
                          << int(At(page, x, y)) << ", want " << int(want);
    }
    EXPECT_EQ(wrong, 0);
}

void ExpectPageUntouched(int page) {
    ExpectPicture(page, 0, false);
}

TEST(LoadSCR, SetsColours0To254AndDrawsAllButZeroPixels) {
    Fresh();
    LoadSCR(WriteFixture("a.scr", ScreenFile()).c_str(), 2);
    ExpectColours(0, 254); // colour 255 is not in the file
    ExpectPicture(2, formats::kScreenPixels, false);
    for (int p : {0, 1, 3}) ExpectPageUntouched(p);
}

TEST(InRawData, SetsColours255DownTo1AndDrawsEveryPixel) {
    Fresh();
    const Bytes rpl = RawPaletteFile();
    ASSERT_EQ(Bytes(rpl.begin(), rpl.begin() + 3), (Bytes{255 % 64, 255 / 4 % 64, 255 * 5 % 64}));
    InRawData(WriteFixture("a.raw", Picture()).c_str(), WriteFixture("a.rpl", rpl).c_str(), 2);
    ExpectColours(1, 255); // colour 0 is not in the file
    ExpectPicture(2, formats::kScreenPixels, true);
    for (int p : {0, 1, 3}) ExpectPageUntouched(p);
}

TEST(PictureLoaders, LeaveThePagesAsFoundAndDrawIntoTheActivePageForABadNumber) {
    const std::string scr = WriteFixture("p.scr", ScreenFile());
    const std::string raw = WriteFixture("p.raw", Picture());
    const std::string rpl = WriteFixture("p.rpl", RawPaletteFile());
    for (int pageno : {0, 1, 2, 3, -1, 4}) {
        for (bool screen : {true, false}) {
            Fresh();
            if (screen)
                LoadSCR(scr.c_str(), pageno);
            else
                InRawData(raw.c_str(), rpl.c_str(), pageno);
            EXPECT_EQ(GET_ACTIVE_PAGE(), 1) << pageno;
            EXPECT_EQ(modex::displayPage(), 0) << pageno;
            const int target = pageno >= 0 && pageno <= 3 ? pageno : 1;
            EXPECT_EQ(At(target, 1, 0), PicturePixel(1, 0)) << pageno << " " << screen;
            for (int p = 0; p < 4; ++p) {
                if (p != target) {
                    EXPECT_EQ(At(p, 1, 0), kOldPixel) << pageno << " " << screen;
                }
            }
        }
    }
}

TEST(PictureLoaders, MissingOrShortFilesApplyOnlyWhatTheyHold) {
    const Bytes scr = ScreenFile();
    const std::string none = toolkit_test::ScratchDir() + "/none";
    const std::string raw = WriteFixture("s.raw", Picture());
    const std::string rpl = WriteFixture("s.rpl", RawPaletteFile());
    // Three rows and 100 pixels of the fourth; whole colour records only.
    const std::size_t partRows = 3 * 320 + 100;
    {
        SCOPED_TRACE("screen file missing");
        Fresh();
        LoadSCR(none.c_str(), 2);
        ExpectColours(1, 0);
        ExpectPageUntouched(2);
    }
    {
        SCOPED_TRACE("screen file ends inside colour 33");
        Fresh();
        LoadSCR(WriteFixture("c.scr", Cut(scr, 100)).c_str(), 2);
        ExpectColours(0, 32);
        ExpectPageUntouched(2);
    }
    {
        SCOPED_TRACE("screen file ends inside row 3");
        Fresh();
        LoadSCR(WriteFixture("r.scr", Cut(scr, 765 + partRows)).c_str(), 2);
        ExpectColours(0, 254);
        ExpectPicture(2, partRows, false);
    }
    {
        SCOPED_TRACE("raw palette missing, raw image ends inside row 3");
        Fresh();
        InRawData(WriteFixture("r.raw", Cut(Picture(), partRows)).c_str(), none.c_str(), 2);
        ExpectColours(1, 0);
        ExpectPicture(2, partRows, true);
    }
    {
        SCOPED_TRACE("raw palette ends inside colour 250, raw image missing");
        Fresh();
        InRawData(none.c_str(), WriteFixture("c.rpl", Cut(RawPaletteFile(), 17)).c_str(), 2);
        ExpectColours(251, 255);
        ExpectPageUntouched(2);
    }
    {
        SCOPED_TRACE("both files whole");
        Fresh();
        InRawData(raw.c_str(), rpl.c_str(), 2);
        ExpectColours(1, 255);
    }
}

} // namespace
