// Frames out of a program: the picture on the screen, or the one a retrace showed, as a PNG.
// A headless program takes its pictures out with these (a window shows them itself); they
// are the Mode X layer's page and DAC (modex::toRgb) through the PNG writer
// (formats::writePngFile). The header is C++17.
#pragma once

#include <modex/modex_state.h>

#include <string>

namespace modex {

// Writes what the screen shows now, the shown page (displayPage) through the DAC as
// it stands, as a 320 x 200 RGB PNG at `path`, with the pixels' shape in the file (pHYs:
// each pixel 1.2 times as high as wide). False when the file cannot be written whole.
bool writeShownPng(const std::string &path);
// The same for the picture of one retrace, as an observer (addRetraceObserver) is
// handed it: its page through its DAC.
bool writeRetracePng(const std::string &path, const Retrace &retrace);

} // namespace modex
