// What every program of the guide starts and ends with: a window, or with `--headless DIR` no
// window and the pictures written into DIR as PNGs. C++17, like the programs. This part needs
// the toolkit alone; the window is opened in window.cpp, which a build with the SDL2 host
// links, and a build without it links no_window.cpp instead.
#pragma once

#include <INPUT.H>
#include <modex/frames.h>
#include <modex/modex.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace guide {

// The folder of `--headless DIR`; empty in a window.
inline std::string pngDir;

// Opens the window and installs it as the machine the program runs on; false, having said
// why, when there is none.
bool openWindow();

// Opens the window, or with `--headless DIR` installs no host: the program then runs on the
// headless one, a virtual clock with no window, and its pictures go into DIR.
inline bool start(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--headless") == 0) {
        pngDir = argv[2];
        std::error_code ec;
        std::filesystem::create_directories(pngDir, ec);
        return true;
    }
    return openWindow();
}

// Headless: writes what the screen shows now into DIR/NAME.png. In a window: nothing.
inline bool snapshot(const std::string &name) {
    if (pngDir.empty()) return true;
    const std::string file = pngDir + "/" + name + ".png";
    if (modex::writeShownPng(file)) return true;
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return false;
}

// Headless: the snapshot. In a window: waits, a retrace at a time, until a key is pressed.
inline bool pause(const std::string &name) {
    if (!pngDir.empty()) return snapshot(name);
    Flush();
    while (GetKey() == 0) SYNC_DISPLAY();
    return true;
}

} // namespace guide
