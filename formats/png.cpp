// PNG writing with libpng's full interface (so the compression level can be set) and reading
// with its simplified one.
#include <formats/png.h>

#include <png.h>

#include <csetjmp>

namespace formats {

std::uint32_t RgbImage::at(int x, int y) const {
    const std::uint8_t *p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

bool writePng(std::FILE *f, int width, int height, const std::uint8_t *rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = png && info; // volatile: it lives across libpng's longjmp
    if (ok && setjmp(png_jmpbuf(png)))
        ok = false;
    else if (ok) {
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool writePngFile(const std::string &path, int width, int height, const std::uint8_t *rgb) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = writePng(f, width, height, rgb);
    return std::fclose(f) == 0 && ok;
}

Read<RgbImage> readPng(std::span<const std::uint8_t> file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return Fault{0, std::string("not a PNG: ") + image.message};
    image.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        return Fault{0, "PNG cannot be decoded: " + why};
    }
    return out;
}

} // namespace formats
