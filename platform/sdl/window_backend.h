// The window backend of the Mode X and keyboard layers, on SDL2: a resizable window that
// shows the display page at a 4:3 aspect, paced to the VGA's retrace by the wall clock.
#pragma once

#include <modex_state.h>

#include <memory>
#include <string>

namespace sdlwin {

// Opens the window ("RUXINTRO", 960 x 720) and installs its key source; on failure returns
// null and sets `reason` (no display, or SDL's own error).
std::unique_ptr<modex::Backend> openWindow(std::string &reason);

} // namespace sdlwin
