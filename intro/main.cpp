// ruxintro: the intro in a window. It reads its data files from the current folder and
// takes no arguments.
#include "RUXINTRO.H"

#include <modex_state.h>
#include <window_backend.h>

#include <cstdio>
#include <string>

int main() {
    std::string reason;
    auto window = sdlwin::openWindow(reason);
    if (!window) {
        std::fprintf(stderr, "ruxintro: %s\n", reason.c_str());
        return 1;
    }
    modex::setBackend(std::move(window));
    return RuxMain();
}
