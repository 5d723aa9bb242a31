// The palette is read as its strict reader reads it and the music as the intro's own loader
// does, from memory, so the warnings never touch what the run itself will read.
#include "notices.h"

#include <amf.h>
#include <formats/file.h>
#include <formats/palette.h>

#include <filesystem>

namespace ruxrender {

namespace fs = std::filesystem;

std::vector<std::string> dataWarnings(const std::string &dir) {
    std::vector<std::string> out;
    const fs::path folder(dir);
    const fs::path palette = folder / "intro2.pal";
    if (!fs::exists(palette)) {
        out.push_back("warning: no intro2.pal in " + dir + ": the colours it would set stay black");
    } else if (auto bytes = formats::readFile(palette.string())) {
        const auto read = formats::readPalette(*bytes);
        if (!read && read.fault().what == "no terminating record")
            out.push_back("warning: " + palette.string() +
                          " has no terminating record: its colours are read to its end");
    }
    const fs::path music = folder / "ruxintro.amf";
    const char *silent = ": the show runs without music and stays at the quotation until a key";
    if (!fs::exists(music)) {
        out.push_back("warning: no ruxintro.amf in " + dir + silent);
    } else {
        const auto bytes = formats::readFile(music.string());
        MODULE *m = bytes ? ampLoadAMFMemory(bytes->data(), bytes->size(), 0) : nullptr;
        if (!m)
            out.push_back("warning: " + music.string() + " is refused by the music reader (moduleError " +
                          std::to_string(bytes ? moduleError : -2) + ")" + silent);
        ampFreeModule(m);
    }
    return out;
}

std::string failedLoadLine(const std::string &file, const std::string &dir) {
    const fs::path full = fs::path(dir) / file;
    const std::string folder = full.parent_path().string();
    return "could not load " + full.filename().string() + " from " + folder + "; \"ruxtool check " +
           folder + "\" tells what is wrong";
}

} // namespace ruxrender
