// Failed file operations in one wording, and whether two paths name one file.
#include "files.h"

#include <formats/fault.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace args {

std::string fileFault(const std::string &path, const std::string &what, int error) {
    return path + ": " + formats::cannotBe(what, error);
}

void sayFileFault(const char *program, const std::string &path, const std::string &what,
                  int error) {
    std::fprintf(stderr, "%s: %s\n", program, fileFault(path, what, error).c_str());
}

bool sameFile(const std::string &a, const std::string &b) {
    std::error_code ec; // a file that does not exist is no other file
    return std::filesystem::equivalent(a, b, ec);
}

} // namespace args
