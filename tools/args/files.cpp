// Failed file operations in one wording.
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace args {

std::string fileFault(const std::string &path, const std::string &what, int error) {
    return path + ": cannot be " + what + ": " + std::strerror(error ? error : EIO);
}

void sayFileFault(const char *program, const std::string &path, const std::string &what,
                  int error) {
    std::fprintf(stderr, "%s: %s\n", program, fileFault(path, what, error).c_str());
}

} // namespace args
