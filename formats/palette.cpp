// Reads and writes the palette file record by record, as the toolkit's loader walks it.
#include <formats/palette.h>

#include <formats/bytes.h>
#include <formats/file.h>

namespace formats {

Read<PaletteFile> readPalette(Bytes file) {
    PaletteFile pal;
    std::size_t at = 0;
    for (; at + sizeof(Rgb) <= file.size(); at += sizeof(Rgb)) {
        const std::uint8_t *rec = file.data() + at;
        bool ends = false;
        for (std::size_t k = 0; k < sizeof(Rgb); ++k) {
            if (rec[k] == kPaletteEnd)
                ends = true;
            else if (rec[k] > kMaxLevel)
                return Fault{at + k, "level " + std::to_string(rec[k]) + " is over 63"};
        }
        const Rgb c{rec[0], rec[1], rec[2]};
        if (ends) {
            pal.terminator = c;
            return pal;
        }
        if (pal.colours.size() == kMaxPaletteColours)
            return Fault{at, "more than " + std::to_string(kMaxPaletteColours) + " colours"};
        pal.colours.push_back(c);
    }
    // A record cut off by the end of the file is not read at all.
    return Fault{file.size(), "no terminating record"};
}

std::vector<std::uint8_t> paletteBytes(View<Rgb> colours) {
    ByteWriter out;
    for (const Rgb &c : colours) {
        out.u8(c.r);
        out.u8(c.g);
        out.u8(c.b);
    }
    for (int k = 0; k < 3; ++k) out.u8(kPaletteEnd);
    return out.take();
}

bool writePaletteFile(const std::string &path, View<Rgb> colours) {
    return writeFile(path, paletteBytes(colours));
}

} // namespace formats
