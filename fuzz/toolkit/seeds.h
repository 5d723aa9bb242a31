// What the seed writers of the toolkit's fuzz targets share: writing named seeds into the
// folder given on their command line.
#pragma once

#include <formats/file.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

using Seed = std::pair<const char *, std::vector<std::uint8_t>>;

// `tool DIR`: writes each seed as DIR/name; 2 for a wrong command line, 1 when one fails.
inline int writeSeeds(int argc, char **argv, const std::vector<Seed> &seeds) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    for (const auto &[name, bytes] : seeds) {
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!formats::writeFile(path, bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace fuzz
