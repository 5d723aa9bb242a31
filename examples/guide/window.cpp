// The guide's window: the SDL2 host, which draws the pages in a window and reads the keyboard.
// Linked with RuxIntro::window (CMake) or newtools-window (pkg-config), which bring SDL2.
#include "guide.h"

#include <host/host.h>
#include <host/sdl/sdl_host.h>

#include <cstdio>
#include <string>
#include <utility>

bool guide::openWindow() {
    std::string reason;
    auto window = host::sdl::open(reason); // null without a display, with the reason
    if (!window) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return false;
    }
    host::install(std::move(window)); // the machine of the rest of the program
    return true;
}
