// The warnings are the data folder's own (datacheck), read from memory, so they never touch
// what the run itself will read.
#include "notices.h"

#include <datacheck/warnings.h>

#include <filesystem>

namespace ruxrender {

namespace fs = std::filesystem;

std::vector<std::string> dataWarnings(const std::string &dir) {
    return datacheck::programLines(dir);
}

std::string failedLoadLine(const std::string &file, const std::string &dir) {
    const fs::path full = fs::path(dir) / file;
    const std::string folder = full.parent_path().string();
    return "could not load " + full.filename().string() + " from " + folder + "; \"ruxtool check " +
           folder + "\" tells what is wrong";
}

} // namespace ruxrender
