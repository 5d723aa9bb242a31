// Partial names and the rename that ends them.
#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruxrender {

std::string partialName(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    // Index where the file's own name begins. In "out.d/trace" the last dot is at 3 and the name
    // at 6, so the folder's dot is not taken for an extension.
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A name's leading dot starts no extension (".trace" -> ".trace.partial").
    if (dot == std::string::npos || dot <= name) return path + ".partial";
    return path.substr(0, dot) + ".partial" + path.substr(dot);
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

int OutputFile::make() {
    struct stat st {};
    // A failed stat, as for a path that does not exist yet, falls through to open, whose errno is
    // the one reported.
    if (stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) {
            direct_ = true;
            writing_ = path_;
            return access(path_.c_str(), W_OK) == 0 ? 0 : errno;
        }
    }
    writing_ = partialName(path_);
    const int fd = open(writing_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    close(fd);
    made_ = true;
    return 0;
}

int OutputFile::keep() {
    // Replaces any older file at path_ in one step; on failure made_ stays true, so drop still
    // removes the partial file.
    if (!direct_ && std::rename(writing_.c_str(), path_.c_str()) != 0) return errno;
    made_ = false;
    kept_ = true;
    return 0;
}

void OutputFile::drop() {
    // A direct output never sets made_, so a device is not unlinked.
    if (made_) unlink(writing_.c_str());
    made_ = false;
}

} // namespace ruxrender
