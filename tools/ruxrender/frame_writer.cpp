// Trace lines, PNG frames and raw dumps of the displayed page. Each frame file is written
// under its partial name and renamed when whole, so that it is either complete or absent.
#include "frame_writer.h"
#include "output_file.h"

#include <formats/png.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <unistd.h>
#include <vector>

namespace ruxrender {
namespace {

// Five digits keep the names in frame order up to 99999; a longer number widens the name, so
// 100000 gives frame_100000.png. The buffer holds the longest case: 6 characters, 20 for any
// 64-bit number, the dot, a four-letter extension and the final null.
std::string framePath(const std::string &dir, std::int64_t frame, const char *ext) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05lld.%s", static_cast<long long>(frame), ext);
    return dir + "/" + name;
}

// Each DAC entry is three bytes in a row, so entry 3 is read from bytes 9, 10 and 11.
void writeLevels(std::FILE *f, const modex::Dac &dac, int entry) {
    std::fprintf(f, "%d,%d,%d", dac[entry * 3], dac[entry * 3 + 1], dac[entry * 3 + 2]);
}

// Writes `path` through `write` (false when a write failed) under its partial name, then
// renames it; on failure nothing of it is left. errno is cleared before writing, so a
// failure that left it 0 (the PNG encoder's own) shows as EIO.
std::optional<WriteError> writeWhole(const std::string &path,
                                     const std::function<bool(std::FILE *)> &write) {
    const std::string partial = partialName(path);
    std::FILE *f = std::fopen(partial.c_str(), "wb");
    if (!f) return WriteError{path, errno};
    errno = 0;
    bool ok = write(f);
    // Saved now, because fclose and unlink below may change errno.
    int error = ok ? 0 : errno;
    // fclose flushes what stdio still buffers, so a full disk may show only here. An earlier
    // failure keeps its own reason.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(partial.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok) return std::nullopt;
    unlink(partial.c_str());
    return WriteError{path, error ? error : EIO};
}

} // namespace

std::uint32_t crc32Of(const std::uint8_t *data, std::size_t size) {
    // The inner call, given no data, returns zlib's starting value. The size is narrowed to uInt,
    // so a block has to fit in that type.
    return static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

void writeTraceHeader(std::FILE *f) {
    std::fputs("frame\ttime\tpattern\trow\tpage\tc1\tc3\tpal\tcrc\n", f);
}

// The fields follow the order of the columns in writeTraceHeader, and the two must change
// together. No failure is returned: it stays in the stream's error flag, which Recorder::retrace
// tests after each line.
void writeTraceLine(std::FILE *f, const modex::Retrace &r, int pattern, int row) {
    std::fprintf(f, "%lld\t%.6f\t%d\t%d\t%d\t", static_cast<long long>(r.waited), r.time, pattern,
                 row, r.displayPage);
    writeLevels(f, r.dac, 1);
    std::fputc('\t', f);
    writeLevels(f, r.dac, 3);
    std::fprintf(f, "\t%08x\t%08x\n", crc32Of(r.dac.data(), r.dac.size()),
                 crc32Of(r.page.data(), r.page.size()));
}

std::vector<std::uint8_t> pictureOf(const modex::Retrace &r, bool scaled) {
    std::vector<std::uint8_t> rgb(modex::kPageSize * 3);
    modex::toRgb(r.page, r.dac, rgb.data());
    if (!scaled) return rgb;
    std::vector<std::uint8_t> big(static_cast<std::size_t>(kScaledWidth) * kScaledHeight * 3);
    std::uint8_t *out = big.data();
    for (int y = 0; y < modex::kHeight; ++y) {
        std::uint8_t *first = out;
        for (int x = 0; x < modex::kWidth; ++x) {
            // Three bytes a pixel, row by row: x = 2, y = 1 starts at (320 + 2) * 3 = 966.
            const std::uint8_t *p = &rgb[(static_cast<std::size_t>(y) * modex::kWidth + x) * 3];
            for (int k = 0; k < kScaleAcross; ++k, out += 3) std::copy(p, p + 3, out);
        }
        const std::size_t row = static_cast<std::size_t>(kScaledWidth) * 3;
        // The first output row is already filled and `out` stands just past it, so five more
        // copies make six. Page row 1 thus becomes output rows 6 to 11.
        for (int k = 1; k < kScaleDown; ++k, out += row) std::copy(first, first + row, out);
    }
    return big;
}

namespace {

// Unscaled, a pixel is 1.2 times as high as wide: 6 make a unit across, 5 down.
constexpr formats::PixelsPerUnit kPixelShape{6, 5};

bool writeFrame(std::FILE *f, const modex::Retrace &r, bool scaled) {
    const std::vector<std::uint8_t> rgb = pictureOf(r, scaled);
    // The scaled picture has its shape in the repeated pixels, so giving kPixelShape as well would
    // correct it twice.
    return scaled ? formats::writePng(f, kScaledWidth, kScaledHeight, rgb.data())
                  : formats::writePng(f, modex::kWidth, modex::kHeight, rgb.data(), kPixelShape);
}

} // namespace

std::optional<WriteError> writePng(const std::string &dir, const modex::Retrace &r, bool scaled) {
    return writeWhole(framePath(dir, r.waited, "png"),
                      [&](std::FILE *f) { return writeFrame(f, r, scaled); });
}

// Unlike writeWhole, this neither renames nor removes: after a failure the file stays for the
// caller, here Recorder, whose OutputFile drops or keeps it.
bool writePngInto(const std::string &path, const modex::Retrace &r, bool scaled) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    errno = 0;
    bool ok = writeFrame(f, r, scaled);
    int error = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // Set last, since the caller reads errno after the return and fclose may have changed it.
    if (!ok) errno = error ? error : EIO;
    return ok;
}

std::optional<WriteError> writePicture(const std::string &path, const formats::RgbImage &picture) {
    return writeWhole(path, [&](std::FILE *f) {
        return formats::writePng(f, picture.width, picture.height, picture.rgb.data(), kPixelShape);
    });
}

std::optional<WriteError> writeDump(const std::string &dir, const modex::Retrace &r) {
    auto put = [](const std::string &path, const std::uint8_t *data, std::size_t size) {
        return writeWhole(path,
                          [&](std::FILE *f) { return std::fwrite(data, 1, size, f) == size; });
    };
    // The page goes first, and its failure skips the DAC file. If only the DAC file fails, the
    // finished page file stays.
    if (auto e = put(framePath(dir, r.waited, "page"), r.page.data(), r.page.size())) return e;
    return put(framePath(dir, r.waited, "dac"), r.dac.data(), r.dac.size());
}

} // namespace ruxrender
