// The guide's programs built without the window, on the toolkit alone (RuxIntro::newtools,
// newtools): no SDL2 is needed, and they run only with `--headless DIR`.
#include "guide.h"

#include <cstdio>

bool guide::openWindow() {
    std::fprintf(stderr, "built without the window: run with --headless DIR\n");
    return false;
}
