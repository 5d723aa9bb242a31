// The line after a failed load.
#include "notices.h"

#include <filesystem>

namespace ruxrender {

namespace fs = std::filesystem;

// Splits the joined path again, so "sub/a.spr" under "data" is told as a.spr from data/sub, the
// folder the suggested command names.
std::string failedLoadLine(const std::string &file, const std::string &dir) {
    const fs::path full = fs::path(dir) / file;
    const std::string folder = full.parent_path().string();
    return "could not load " + full.filename().string() + " from " + folder + "; \"ruxtool check " +
           folder + "\" tells what is wrong";
}

} // namespace ruxrender
