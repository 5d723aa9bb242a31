// Whole-file reads and writes through stdio.
#include <formats/file.h>

#include <cstdio>

namespace formats {

// Moves whole files between disk and memory in binary mode; the read grows its buffer by chunks of
// up to 64 KiB, so it needs no file size beforehand.
std::optional<std::vector<std::uint8_t>> readFile(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and needs the file
    // still open.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

bool writeFile(const std::string &path, Bytes bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; its flush can fail too.
    return std::fclose(f) == 0 && ok;
}

} // namespace formats
