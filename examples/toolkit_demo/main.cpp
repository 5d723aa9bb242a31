// toolkit_demo: a tour of the toolkit. In the window a key moves on to the next scene and
// Esc ends the tour; with --headless DIR it runs without a window and writes one PNG per
// scene into DIR. It reads demo.fnt, demo.spr, demo.scr, demo.raw and demo.rpl from the
// current folder.
#include "scenes.h"

#include <host/host.h>
#include <host/sdl/sdl_host.h>
#include <modex/modex.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
    std::string pngDir;
    if (argc == 3 && std::strcmp(argv[1], "--headless") == 0) {
        pngDir = argv[2];
        std::error_code ec;
        std::filesystem::create_directories(pngDir, ec);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: toolkit_demo [--headless DIR]\n");
        return 2;
    } else {
        // The window's host; headless, none is installed and the headless one is used.
        std::string reason;
        auto window = host::sdl::open(reason);
        if (!window) {
            std::fprintf(stderr, "toolkit_demo: %s\n", reason.c_str());
            return 1;
        }
        host::install(std::move(window));
    }

    // The 320 x 200 mode with four pages; page 0 drawn and page 1 shown, as Send expects.
    SET_VGA_MODEX(0, 320, 200, 4);
    SET_ACTIVE_PAGE(0);
    SET_DISPLAY_PAGE(1);

    demo::Assets assets = demo::loadAssets();
    demo::Tour tour(pngDir);
    using Scene = bool (*)(demo::Tour &, demo::Assets &);
    const Scene scenes[] = {demo::builtInPalettes, demo::colourCycle, demo::fadeOutAndIn,
                            demo::justifiedText,   demo::boxes,       demo::screenImage,
                            demo::rawImage,        demo::movingSprite};
    for (Scene scene : scenes)
        if (!scene(tour, assets)) break;
    demo::releaseAssets(assets);
    if (!tour.failure().empty()) {
        std::fprintf(stderr, "toolkit_demo: %s\n", tour.failure().c_str());
        return 1;
    }
    return 0;
}
