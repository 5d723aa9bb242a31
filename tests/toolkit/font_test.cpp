// Fonts and text: the font buffer LoadFont builds (CharMap, glyph places, its size), the
// colours it sets, PutChar and Write_PutString on the page, Write's three justifications and
// its cut at 139 characters, and the files LoadFont refuses (in the helper process).
#include <COLORMP.H>
#include <INPUT.H>

#include "toolkit_support.h"

#include <formats/font.h>
#include <modex/modex.h>
#include <modex/modex_state.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <ostream>
#include <string>
#include <vector>

// The size of the last array taken through the nothrow form of new, which the toolkit's
// loaders use: the replacement (the language lets a program supply one) only records it.
static std::size_t lastNothrowArray = 0;

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    lastNothrowArray = size;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using toolkit_test::RunHelper;
using toolkit_test::WriteFixture;
using Bytes = std::vector<std::uint8_t>;

// Pixel i of the glyph of code c: never 0, different for each code and place.
std::uint8_t GlyphPixel(unsigned c, std::size_t i) {
    return static_cast<std::uint8_t>(1 + (c * 31 + i * 7) % 200);
}

// A font of w x h cells in which only `codes` have pixels (every pixel of them, or only the
// first when `sparse`), colours 9-14 set to (k, 2k, 3k) for k = 1..6.
formats::Font MakeFont(int w, int h, const std::vector<unsigned> &codes, bool sparse = false) {
    formats::Font f{std::int16_t(w), std::int16_t(h), Bytes(256 * std::size_t(w) * h), {}};
    const std::size_t S = f.cellBytes();
    for (unsigned c : codes)
        for (std::size_t i = 0; i < (sparse ? 1 : S); ++i) f.glyphs[c * S + i] = GlyphPixel(c, i);
    for (std::uint8_t k = 0; k < 6; ++k)
        f.colours[k] = {std::uint8_t(k + 1), std::uint8_t(2 * k + 2), std::uint8_t(3 * k + 3)};
    return f;
}

std::string FontFile(const std::string &name, const formats::Font &f) {
    return WriteFixture(name, formats::fontBytes(f));
}

std::vector<unsigned> AllCodes() {
    std::vector<unsigned> v;
    for (unsigned c = 0; c < 256; ++c) v.push_back(c);
    return v;
}

std::uint8_t At(int x, int y) {
    return modex::page(0)[std::size_t(y) * modex::kWidth + x];
}

class Text : public testing::Test {
  protected:
    void SetUp() override {
        modex::reset();
        SET_VGA_MODEX(0, 320, 200, 4);
        modex::mutablePage(0).fill(77);
        for (int i = 0; i < 256; ++i) SET_DAC_REGISTER(i, 5, 6, 7);
    }
    void TearDown() override {
        for (unsigned char *b : buffers) delete[] b;
    }
    unsigned char *Load(const std::string &path) {
        buffers.push_back(LoadFont(path.c_str()));
        return buffers.back();
    }
    std::vector<unsigned char *> buffers;
};

// ---- The font buffer ----------------------------------------------------------------------

TEST_F(Text, ThreeGlyphFontKeepsOnlyItsGlyphsInCodeOrder) {
    const formats::Font f = MakeFont(5, 3, {67, 65, 66});
    unsigned char *buf = Load(FontFile("abc.fnt", f));
    const std::size_t S = 15;
    EXPECT_EQ(lastNothrowArray, 258 + 3 * S);
    EXPECT_EQ(buf[0], 5);
    EXPECT_EQ(buf[1], 3);
    for (unsigned c = 0; c < 256; ++c) {
        const int want = c == 65 ? 0 : c == 66 ? 1 : c == 67 ? 2 : 255;
        EXPECT_EQ(buf[2 + c], want) << "CharMap[" << c << "]";
    }
    for (unsigned g = 0; g < 3; ++g)
        EXPECT_EQ(0, std::memcmp(buf + 258 + g * S, f.glyph(65 + g).data(), S)) << "glyph " << g;
    // Entries 9-14 come from the file's last 18 bytes; the others stay.
    for (int e = 0; e < 256; ++e) {
        short r, g, b;
        GET_DAC_REGISTER(e, &r, &g, &b);
        const int k = e - 8;
        if (e >= 9 && e <= 14)
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{k, 2 * k, 3 * k})) << e;
        else
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{5, 6, 7})) << e;
    }
}

TEST_F(Text, FontWithAll256GlyphsStores255AndTakesCharacter255AsBlank) {
    const formats::Font f = MakeFont(2, 2, AllCodes(), true);
    unsigned char *buf = Load(FontFile("all.fnt", f));
    EXPECT_EQ(lastNothrowArray, 258u + 256u * 4u); // room for 256, though only 255 are stored
    EXPECT_EQ(buf[2 + 254], 254);
    EXPECT_EQ(buf[2 + 255], 255);
    EXPECT_EQ(buf[258 + 254 * 4], GlyphPixel(254, 0));
    PutChar(buf, 255, 10, 10);
    PutChar(buf, 200, 20, 10); // codes above 127 are looked up like any other
    EXPECT_EQ(At(10, 10), 77);
    EXPECT_EQ(At(20, 10), GlyphPixel(200, 0));
    EXPECT_EQ(At(21, 10), 77) << "0 is transparent";
}

// ---- Drawing ------------------------------------------------------------------------------

TEST_F(Text, PutCharDrawsItsCellAtXYAndBlanksStillAdvanceThePen) {
    const formats::Font f = MakeFont(4, 3, {'A', 'B', 0xE9});
    unsigned char *buf = Load(FontFile("ab.fnt", f));
    Write_PutString(buf, 50, 20, "A B\xE9");
    // Cells at 50 (A), 54 (blank space), 58 (B), 62 (code 233); nothing outside them.
    const struct {
        unsigned code;
        int x;
    } cells[] = {{'A', 50}, {'B', 58}, {0xE9, 62}};
    for (const auto &c : cells)
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(At(c.x + k, 20 + r), f.glyph(c.code)[std::size_t(r * 4 + k)])
                    << "code " << c.code << " column " << k << " row " << r;
    int changed = 0;
    for (int i = 0; i < modex::kPageSize; ++i) changed += modex::page(0)[std::size_t(i)] != 77;
    EXPECT_EQ(changed, 3 * 12);
}

// The first and last page columns that Write touched on row y (-1, -1 for none).
std::pair<int, int> LitColumns(int y) {
    int first = -1, last = -1;
    for (int x = 0; x < modex::kWidth; ++x)
        if (At(x, y) != 77) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

struct Justified {
    int justify, x, sizeX;
    const char *text;
    int start;
};

void PrintTo(const Justified &c, std::ostream *os) {
    *os << "Justify " << c.justify << " X " << c.x << " SizeX " << c.sizeX << " \"" << c.text
        << "\"";
}

class WriteJustify : public Text, public testing::WithParamInterface<Justified> {};

TEST_P(WriteJustify, StartsWhereTheWidthSaysAndCoversTheText) {
    const Justified &c = GetParam();
    unsigned char *buf = Load(FontFile("j.fnt", MakeFont(c.sizeX, 2, AllCodes())));
    Write(buf, c.justify, c.x, 30, "%s", c.text);
    const int w = int(std::strlen(c.text)) * c.sizeX;
    EXPECT_EQ(LitColumns(30), std::make_pair(c.start, c.start + w - 1));
}

INSTANTIATE_TEST_SUITE_P(Sums, WriteJustify,
                         testing::Values(Justified{1, 160, 8, "abc", 148},
                                         Justified{1, 160, 7, "abc", 150}, // 21 / 2 = 10
                                         Justified{2, 320, 8, "abcde", 280},
                                         Justified{0, 17, 8, "abcde", 17},
                                         Justified{3, 17, 8, "abcde", 17},
                                         Justified{-1, 17, 8, "abcde", 17},
                                         Justified{2, 100, 3, "x", 97}));

TEST_F(Text, WriteFormatsItsArgumentsAndCutsTheTextAt139Characters) {
    unsigned char *buf = Load(FontFile("cut.fnt", MakeFont(2, 1, AllCodes())));
    const std::string longText(200, 'x');
    const struct {
        int y;
        std::string text;
        int cells;
    } cases[] = {
        {0, std::string(139, 'x'), 139}, {1, std::string(140, 'x'), 139}, {2, longText, 139}};
    for (const auto &c : cases) {
        Write(buf, 0, 0, c.y, "%s", c.text.c_str());
        EXPECT_EQ(LitColumns(c.y), std::make_pair(0, 2 * c.cells - 1)) << c.text.size();
    }
    Write(buf, 0, 0, 3, "%d-%s%c", 1234, "ab", 'z'); // "1234-abz"
    EXPECT_EQ(LitColumns(3), std::make_pair(0, 15));
    Write(buf, 2, 300, 4, "%s%s", longText.c_str(), longText.c_str()); // right edge still at X
    EXPECT_EQ(LitColumns(4).second, 299);
}

// ---- Refused files ------------------------------------------------------------------------

struct Refusal {
    const char *name;
    Bytes file; // empty with missing: no file at all
    bool missing;
    std::string message;
};

void PrintTo(const Refusal &r, std::ostream *os) {
    *os << r.name;
}

Bytes Cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}
Bytes Sized(int w, int h) {
    formats::Font f = MakeFont(1, 1, {'A'});
    f.sizeX = std::int16_t(w);
    f.sizeY = std::int16_t(h);
    f.glyphs.assign(w > 0 && h > 0 ? 256 * std::size_t(w) * h : 0, 1);
    return formats::fontBytes(f);
}

class FontRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(FontRefusal, EndsTheProgramWithTheLoadersMessage) {
    const Refusal &r = GetParam();
    const std::string path =
        r.missing ? toolkit_test::ScratchDir() + "/none.fnt" : WriteFixture("bad.fnt", r.file);
    toolkit_test::HelperRun run = RunHelper({"loadfont", path});
    EXPECT_EQ(run.out, r.message);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "atexit text-mode=1 loading=" + path + "\n");
}

const std::string kBadHeader = "Invalid Header in Font File!";
const Bytes kGood = formats::fontBytes(MakeFont(8, 14, {'A'}));

INSTANTIATE_TEST_SUITE_P(
    Files, FontRefusal,
    testing::Values(Refusal{"Missing", {}, true, "Error Opening Font File for read!"},
                    Refusal{"Empty", {}, false, kBadHeader},
                    Refusal{"HeaderOnly", Cut(kGood, 4), false, kBadHeader},
                    Refusal{"OneByteShort", Cut(kGood, kGood.size() - 1), false, kBadHeader},
                    Refusal{"ZeroWidth", Sized(0, 14), false, kBadHeader},
                    Refusal{"NegativeHeight", Sized(8, -14), false, kBadHeader},
                    Refusal{"CellOf128", Sized(8, 16), false, kBadHeader},
                    Refusal{"WideCellOf128", Sized(128, 1), false, kBadHeader}),
    [](const testing::TestParamInfo<Refusal> &i) { return i.param.name; });

TEST(FontLoad, AllocationFailureIsFatalAndGoodFilesLoadInTheHelper) {
    const std::string good = WriteFixture("good.fnt", kGood);
    toolkit_test::HelperRun noMemory = RunHelper({"loadfont", good, "1"});
    EXPECT_EQ(noMemory.out, "Cannot allocate memory for user font!");
    EXPECT_EQ(noMemory.status, 255);

    Bytes longer = formats::fontBytes(MakeFont(127, 1, {'A'}));
    longer.push_back(9); // bytes after the colours are never read
    for (const std::string &path : {good, WriteFixture("longer.fnt", longer)}) {
        toolkit_test::HelperRun ok = RunHelper({"loadfont", path});
        EXPECT_EQ(ok.status, 0) << ok.out;
        EXPECT_EQ(ok.err, "atexit text-mode=0 loading=-\n");
    }
    EXPECT_EQ(RunHelper({"loadfont", good}).out, "loaded 8 x 14");
}

} // namespace
