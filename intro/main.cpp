// ruxintro: the intro in a window. It reads its data files from the current folder and
// takes no arguments.
#include "RUXINTRO.H"

#include <host/sdl/sdl_host.h>

#include <cstdio>
#include <string>

int main() {
    std::string reason;
    auto window = host::sdl::open(reason);
    if (!window) {
        std::fprintf(stderr, "ruxintro: %s\n", reason.c_str());
        return 1;
    }
    host::install(std::move(window));
    return RuxMain();
}
