// Fuzzes readPngPicture, the converters' reader of PNG pictures; the input is the PNG file.
// Promises checked: a refused file names its fault (check.h); a picture read is 1 to 64 Mi
// pixels, an indexed one with 1 to 256 colours, no more opacities than colours and an index
// a pixel, any other with four bytes a pixel. Written back by the PNG writers it reads the
// same: an indexed picture whose indices all lie in its table as the same indices, table and
// opacities (the writer refuses any other), any other as the same RGBA. The round trip is
// made for pictures up to 1 Mi pixels, so that every input stays quick. readPngHeader, which
// the converters refuse a picture's size by, agrees: a file whose header it refuses is
// refused, and a picture read has the size and kind the header gives. Before reading, the
// CRC of every whole chunk is set right, so that mutations reach past libpng's checks.
#include "check.h"
#include "memfile.h"

#include <formats/file.h>
#include <formats/png.h>

#include <zlib.h>

#include <algorithm>
#include <vector>

using fuzz::require;

namespace {

std::uint32_t be32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The input with the CRC of each chunk after the signature that the input holds whole made
// right: length, type, data, CRC over the type and the data.
std::vector<std::uint8_t> withRightCrcs(const std::uint8_t *data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t length = be32(&file[at]);
        if (length > size - at - 12) break;
        const auto crc = static_cast<std::uint32_t>(crc32(0, &file[at + 4], length + 4));
        for (int k = 0; k < 4; ++k)
            file[at + 8 + length + std::size_t(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        at += 12 + length;
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = withRightCrcs(data, size);
    const std::span<const std::uint8_t> file(bytes);
    const auto r = formats::readPngPicture(file);
    const auto header = formats::readPngHeader(file);
    if (!header) {
        fuzz::requireFault(header, file);
        require(!r, "a picture read whose header is refused");
    }
    if (!r) {
        fuzz::requireFault(r, file);
        return 0;
    }
    const formats::PngPicture &p = r.value();
    const int w = p.image.width, h = p.image.height;
    require(header.value().width == w && header.value().height == h &&
                header.value().indexed == p.indexed,
            "the header's size or kind is not the picture's");
    require(w >= 1 && h >= 1, "a picture without pixels");
    const std::uint64_t pixels = std::uint64_t(w) * std::uint64_t(h);
    require(pixels <= (std::uint64_t{1} << 26), "more than 64 Mi pixels");
    if (p.indexed) {
        require(p.image.indices.size() == pixels, "not an index a pixel");
        require(!p.image.palette.empty() && p.image.palette.size() <= 256, "a bad colour table");
        require(p.image.alpha.size() <= p.image.palette.size(), "more opacities than colours");
    } else {
        require(p.rgba.size() == 4 * pixels, "not four bytes a pixel");
    }
    if (pixels > (1u << 20)) return 0;

    static fuzz::MemFile out("png");
    if (p.indexed) {
        const bool inTable = std::all_of(p.image.indices.begin(), p.image.indices.end(),
                                         [&](auto i) { return i < p.image.palette.size(); });
        const bool wrote = formats::writeIndexedPngFile(out.path(), p.image);
        require(wrote == inTable, "the indexed writer refused a picture it can write");
        if (!wrote) return 0;
    } else {
        require(formats::writeRgbaPngFile(out.path(), w, h, p.rgba.data()),
                "the RGBA writer failed");
    }
    const auto written = formats::readFile(out.path());
    require(written.has_value(), "the picture written back cannot be read");
    const auto again = formats::readPngPicture(*written);
    require(bool(again), "the picture written back is refused");
    const formats::PngPicture &q = again.value();
    require(q.indexed == p.indexed && q.image.width == w && q.image.height == h,
            "written back, the kind or size differs");
    if (p.indexed)
        require(q.image.indices == p.image.indices && q.image.palette == p.image.palette &&
                    q.image.alpha == p.image.alpha,
                "written back, the indices, colours or opacities differ");
    else
        require(q.rgba == p.rgba, "written back, the pixels differ");
    return 0;
}
