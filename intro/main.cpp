// ruxintro: the intro in a window. It reads its data files from the current folder, as the
// original did, and takes no arguments. An installed ruxintro started from a folder that
// holds none of them reads the ones installed beside it instead.
#include "RUXINTRO.H"

#include <host/sdl/sdl_host.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Every file the intro reads.
const char *const kDataFiles[] = {"intro2.pal", "sky.spr",     "iwater.spr",  "prod.spr",
                                  "gameby.spr", "artby.spr",   "musicby.spr", "harto.spr",
                                  "vorlan.spr", "ruxintro.amf"};

// Makes the installed data folder (RUX_INSTALLED_DATA, relative to the program's own folder)
// the current one when the current folder holds none of the intro's files and that folder
// exists. A program in the build tree has no such folder beside it and keeps its folder.
void UseInstalledData() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char *f : kDataFiles)
        if (fs::exists(f, ec)) return;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const fs::path installed = program.parent_path() / RUX_INSTALLED_DATA;
    if (fs::is_directory(installed, ec)) fs::current_path(installed, ec);
}

} // namespace

int main() {
    UseInstalledData();
    std::string reason;
    auto window = host::sdl::open(reason);
    if (!window) {
        std::fprintf(stderr, "ruxintro: %s\n", reason.c_str());
        return 1;
    }
    host::install(std::move(window));
    return RuxMain();
}
