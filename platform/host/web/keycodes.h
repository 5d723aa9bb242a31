// The browser's names of the keys (KeyboardEvent.code) as the keys of the keyboard's table.
// Plain C++, so the names are tested on any host.
#pragma once

#include <string_view>

namespace host::web {

// The HID usage of the key the browser names `code` ("KeyA", "NumpadEnter"), or 0 for a key
// the PC keyboard does not have.
int usageOfCode(std::string_view code);

} // namespace host::web
