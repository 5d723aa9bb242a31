// The player's engine where libopenmpt does not run in this process (the browser build): the
// host's sound output plays the module itself (host::ModuleOutput), so there is no engine here.
#include <sound/player.h>

namespace sound {

std::unique_ptr<Player> makePlayer(const MODULE &, bool) {
    return nullptr;
}

} // namespace sound
