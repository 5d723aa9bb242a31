// The copy of a loaded module that the player hands to libopenmpt, wherever libopenmpt runs
// (in this process, or in a host's own sound thread): the same bytes for the same module.
#pragma once

#include <amf.h>

#include <cstdint>
#include <vector>

namespace sound {

// `module` re-encoded by our writer in version 13, with the fields that libopenmpt reads
// otherwise than the module means them said libopenmpt's way.
std::vector<std::uint8_t> playersCopy(const MODULE &module);

} // namespace sound
