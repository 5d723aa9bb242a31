// In-memory files for the fuzz targets: the toolkit's loaders and the PNG writers open files
// by name, so each is a memfd handed over by its /proc path.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

class MemFile {
  public:
    explicit MemFile(const char *name) : fd_(memfd_create(name, 0)) {
        if (fd_ < 0) std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    // Replaces the file's bytes with size bytes from data.
    void set(const std::uint8_t *data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0) std::abort();
        if (size && pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    }
    const char *path() const { return path_.c_str(); }

  private:
    int fd_;
    std::string path_;
};

} // namespace fuzz
