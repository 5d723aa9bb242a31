// The tour's pacing. Keys come through the toolkit's GetKey, as a program of the toolkit
// reads them; the PNGs are the display page through the DAC, as the screen shows it
// (modex::writeShownPng).
#include "tour.h"

#include <INPUT.H>

#include <modex/frames.h>
#include <modex/modex.h>

#include <cstdio>

namespace demo {
namespace {

constexpr int kEsc = 27;

} // namespace

bool Tour::running(int frames) {
    if (headless()) return frame_++ < frames;
    keyEnded_ = GetKey();
    return keyEnded_ == 0;
}

bool Tour::done(const char *name) {
    frame_ = 0;
    ++scene_;
    if (headless()) {
        char file[64];
        std::snprintf(file, sizeof file, "/%02d_%s.png", scene_, name);
        if (!modex::writeShownPng(pngDir_ + file)) {
            failure_ = "cannot write " + pngDir_ + file;
            return false;
        }
        return true;
    }
    int key = keyEnded_;
    keyEnded_ = 0;
    while (key == 0) {
        SYNC_DISPLAY();
        key = GetKey();
    }
    return key != kEsc;
}

} // namespace demo
