// What the seed writers of the fuzz targets share: writing named seeds into the folder given
// on their command line.
#pragma once

#include <formats/file.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

using Seed = std::pair<const char *, std::vector<std::uint8_t>>;

// Writes each seed as dir/name; 0, or 1 (after saying so) when one cannot be written.
inline int writeSeeds(const char *tool, const std::string &dir, const std::vector<Seed> &seeds) {
    for (const auto &[name, bytes] : seeds) {
        const std::string path = dir + "/" + name;
        if (!formats::writeFile(path, bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
            return 1;
        }
    }
    return 0;
}

// `tool DIR`: writes each seed as DIR/name; 2 for a wrong command line, 1 when one fails.
inline int writeSeeds(int argc, char **argv, const std::vector<Seed> &seeds) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    return writeSeeds(argv[0], argv[1], seeds);
}

} // namespace fuzz
