// The web host: the intro in a browser page, built to WebAssembly. Its clock follows
// performance.now() and yields to the browser while it waits; its screen is the page's
// canvas, its keyboard the page's keys, its sound an audio worklet with a module player.
#pragma once

#include <host/host.h>

#include <memory>

namespace host::web {

// The host of the page whose script loaded the program (page.js).
std::unique_ptr<Host> open();

} // namespace host::web
