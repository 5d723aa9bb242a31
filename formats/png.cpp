// PNG writing with libpng's full interface (so the compression level can be set), reading to
// RGB with its simplified one, and reading as the file stands with the full one from memory.
#include <formats/png.h>

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace formats {
namespace {

// Where a read from memory stands, and libpng's last complaint.
struct MemoryReader {
    Bytes file;
    // Bytes handed to libpng so far. It never passes file.size(), so the subtraction in
    // readFromMemory cannot wrap, and it becomes the offset of a decoding fault.
    std::size_t at = 0;
    std::string error;
};

// libpng's read callback has no way to return a short count: it either delivers all n bytes or
// ends in png_error.
void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto *r = static_cast<MemoryReader *>(png_get_io_ptr(png));
    if (n > r->file.size() - r->at) {
        // Puts the reported fault at the end of the file, where the missing bytes would have been.
        r->at = r->file.size();
        png_error(png, "the file ends early");
    }
    std::memcpy(out, r->file.data() + r->at, n);
    r->at += n;
}

// An error callback must not return to libpng. The message is stored first, because after the jump
// readPngPicture builds its fault from it.
void keepError(png_structp png, png_const_charp message) {
    static_cast<MemoryReader *>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Passed in place of a null pointer, with which libpng would print its warnings to stderr.
void ignoreWarning(png_structp, png_const_charp) {}

void setPixelsPerUnit(png_structp png, png_infop info, const std::optional<PixelsPerUnit> &ppu) {
    // With the unit unknown only the ratio counts: 6 across and 5 down means pixels taller than
    // they are wide.
    if (ppu) png_set_pHYs(png, info, ppu->across, ppu->down, PNG_RESOLUTION_UNKNOWN);
}

// Reads the header, the rows and the end of the picture into `out`, with `rows` for the row
// pointers. libpng reports its failures through keepError's longjmp, which the caller has set
// up; so nothing here owns memory that the jump would skip.
void decode(png_structp png, png_infop info, PngPicture &out, std::vector<png_bytep> &rows) {
    png_read_info(png, info);
    // The casts keep the value, as readPngHeader has already refused sides above 0x7FFFFFFF.
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    // 64 Mi pixels at most: more than any of our files holds, little enough to decode.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > (1u << 26))
        png_error(png, "picture too large");
    out.image.width = width;
    out.image.height = height;
    out.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    png_uint_32 across = 0, down = 0;
    int unit = 0;
    // Only the two numbers are kept, not the unit, and a file without this chunk leaves ppu as it
    // was.
    if (png_get_pHYs(png, info, &across, &down, &unit)) out.ppu = PixelsPerUnit{across, down};

    std::size_t pixelBytes = 4;
    if (out.indexed) {
        png_colorp table = nullptr;
        int entries = 0;
        // The table belongs to libpng and goes with its structs, so the entries are copied out.
        png_get_PLTE(png, info, &table, &entries);
        for (int i = 0; i < entries; ++i)
            out.image.palette.push_back({table[i].red, table[i].green, table[i].blue});
        png_bytep alpha = nullptr;
        int alphas = 0;
        // tRNS may list fewer entries than the palette has; by the PNG standard the remaining ones
        // are opaque.
        if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) && alpha)
            out.image.alpha.assign(alpha, alpha + alphas);
        png_set_packing(png); // 1, 2 and 4-bit indices as one byte each
        pixelBytes = 1;
    } else {
        png_set_expand(png);   // low bit depths to 8, tRNS to alpha
        png_set_scale_16(png); // rounds, as a reduction to 8 bits does; strip_16 would cut
        png_set_gray_to_rgb(png);
        // Adds opaque alpha where the picture has none, so grey, RGB and RGBA files all end up
        // with the four bytes a pixel that pixelBytes promises.
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Has to follow all the transformations above: from here on png_get_rowbytes describes
    // converted rows. A row of eight 1-bit indices is one byte in the file but eight here.
    png_read_update_info(png, info);
    // libpng writes this many bytes through each row pointer, while the buffer below is sized from
    // width x pixelBytes; a difference would overrun it.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * pixelBytes)
        png_error(png, "unexpected row length");

    std::vector<std::uint8_t> &pixels = out.indexed ? out.image.indices : out.rgba;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * pixelBytes);
    rows.resize(static_cast<std::size_t>(height));
    // The pointers are taken after the resize, and the pixel buffer must not grow again before
    // png_read_image has used them.
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) *
                                                                static_cast<std::size_t>(width) *
                                                                pixelBytes;
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its last row is still a fault.
    png_read_end(png, nullptr);
}

} // namespace

std::uint32_t RgbImage::at(int x, int y) const {
    // x and y must lie inside the picture. In a picture 4 wide, pixel (1, 2) starts at (2 x 4 + 1)
    // x 3 = 27.
    const std::uint8_t *p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    // Packed as 0xRRGGBB: 255, 128, 0 gives 0xFF8000.
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

namespace {

// Writes 8-bit pixels of `channels` bytes each in colour type `type`.
bool writeDirect(std::FILE *f, int width, int height, const std::uint8_t *pixels, int type,
                 int channels, const std::optional<PixelsPerUnit> &ppu) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info; // volatile: it lives across libpng's longjmp
    // setjmp returns 0 at first; if a libpng call below fails, control comes back here with
    // another value, and the branch goes straight to the cleanup.
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        setPixelsPerUnit(png, info, ppu);
        png_write_info(png, info);
        // Rows lie end to end without padding, so a 320-pixel RGB row takes 960 bytes.
        const std::size_t row =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
        for (int y = 0; y < height; ++y)
            png_write_row(png, pixels + static_cast<std::size_t>(y) * row);
        png_write_end(png, nullptr);
    }
    // Reached after success and failure alike; it accepts null pointers, so a failed creation
    // needs no path of its own.
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace

bool writePng(std::FILE *f, int width, int height, const std::uint8_t *rgb,
              std::optional<PixelsPerUnit> ppu) {
    // Leaves `f` open: closing it is up to the caller.
    return writeDirect(f, width, height, rgb, PNG_COLOR_TYPE_RGB, 3, ppu);
}

bool writePngFile(const std::string &path, int width, int height, const std::uint8_t *rgb,
                  std::optional<PixelsPerUnit> ppu) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = writePng(f, width, height, rgb, ppu);
    // Closes even when the encoding failed, and counts a failed close as a failed write, since
    // buffered bytes may reach the disk only now.
    return std::fclose(f) == 0 && ok;
}

bool writeRgbaPngFile(const std::string &path, int width, int height, const std::uint8_t *rgba) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = writeDirect(f, width, height, rgba, PNG_COLOR_TYPE_RGB_ALPHA, 4, std::nullopt);
    return std::fclose(f) == 0 && ok;
}

bool writeIndexedPngFile(const std::string &path, const IndexedImage &image) {
    const std::size_t entries = image.palette.size();
    // All checks come before fopen, whose "wb" would empty an existing file; a refused image
    // leaves that file as it was.
    if (entries == 0 || entries > 256 || image.alpha.size() > entries ||
        image.indices.size() != static_cast<std::size_t>(image.width) * image.height)
        return false;
    for (std::uint8_t i : image.indices)
        if (i >= entries) return false;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, f);
        png_set_compression_level(png, 9); // the converters' pictures are small
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> table;
        for (const Rgb8 &c : image.palette) table.push_back({c.r, c.g, c.b});
        png_set_PLTE(png, info, table.data(), static_cast<int>(table.size()));
        // Alpha may be shorter than the palette, so a picture whose only transparent entry is 0
        // needs a single byte here.
        if (!image.alpha.empty())
            png_set_tRNS(png, info, image.alpha.data(), static_cast<int>(image.alpha.size()),
                         nullptr);
        png_write_info(png, info);
        // The bit depth is 8 even for small palettes, so each index is one byte and a row is
        // `width` bytes.
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.indices.data() + static_cast<std::size_t>(y) * image.width);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

Read<RgbImage> readPng(Bytes file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return Fault{0, std::string("not a PNG: ") + image.message};
    // Set between the two calls: it decides both PNG_IMAGE_SIZE and the conversion that the second
    // call makes.
    image.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // resize fills with zeros, and that shows: without a background colour libpng composes
    // transparent pixels onto what the buffer holds, here black.
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        return Fault{0, "PNG cannot be decoded: " + why};
    }
    return out;
}

Read<PngHeader> readPngHeader(Bytes file) {
    // Signature, then chunk length and type, then the 13 bytes of IHDR data: 29 bytes. The chunk's
    // checksum is not looked at.
    constexpr std::size_t kSignature = 8, kIhdrEnd = 8 + 8 + 13;
    if (file.size() < kSignature || png_sig_cmp(file.data(), 0, kSignature) != 0)
        return Fault{0, "not a PNG: no PNG signature"};
    if (file.size() < kIhdrEnd || std::memcmp(file.data() + 8, "\0\0\0\x0dIHDR", 8) != 0)
        return Fault{kSignature, "not a PNG: no header chunk (IHDR) after the signature"};
    // PNG numbers have their high byte first, so le32 does not fit: 00 00 01 40 is 320. Widening
    // each byte before the shift keeps the top one out of a sign bit.
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
               std::uint32_t{file[at + 2]} << 8 | file[at + 3];
    };
    // IHDR's data starts at byte 16: width, height, then bit depth at 24 and colour type at 25.
    const std::uint32_t width = be32(16), height = be32(20);
    constexpr std::uint32_t kMaxSide = 0x7FFFFFFF; // PNG's own limit
    if (width == 0 || width > kMaxSide) return Fault{16, "PNG width " + std::to_string(width)};
    if (height == 0 || height > kMaxSide) return Fault{20, "PNG height " + std::to_string(height)};
    PngHeader h;
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(height);
    h.bitDepth = file[24];
    h.indexed = file[25] == PNG_COLOR_TYPE_PALETTE;
    return h;
}

Read<PngPicture> readPngPicture(Bytes file) {
    // The header first, as the converters take a picture's size and kind from it: libpng
    // would also read a file whose first chunk is not IHDR, as PNG requires.
    if (const auto header = readPngHeader(file); !header) return header.fault();
    MemoryReader reader{file, 0, ""};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, keepError, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fault{0, "PNG cannot be decoded: out of memory"};
    }
    png_set_read_fn(png, &reader, readFromMemory);
    // No chunk is longer than the file that holds it: libpng takes a chunk's memory by the
    // length it states before it reads the chunk. The chunks of words, colour profiles and
    // suggested palettes say nothing of the picture and are skipped unread, as libpng leaves
    // some of them out of that limit.
    png_set_chunk_malloc_max(png, file.size());
    static const png_byte kSkipped[] = "sPLT\0iCCP\0tEXt\0zTXt\0iTXt\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped,
                                static_cast<int>(sizeof kSkipped / 5));
    PngPicture out;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fault{reader.at, "PNG cannot be decoded: " + reader.error};
    }
    decode(png, info, out, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

} // namespace formats
