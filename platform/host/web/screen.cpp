// The web host's screen and keyboard, over the page (page.h).
#include <formats/palette.h>
#include <host/keymap.h>
#include <host/web/keycodes.h>
#include <host/web/page.h>
#include <host/web/screen.h>

#include <cstddef>
#include <cstdint>

namespace host::web {
void Screen::poll(const KeySink &sink) {
    char code[32];
    for (int modifiers; (modifiers = page::nextKey(code, sizeof code)) >= 0;) {
        const int usage = usageOfCode(code);
        if (usage == 0) continue;
        if (auto word = keys::keyWord(usage, static_cast<unsigned>(modifiers))) sink(*word);
    }
}

// The page is given the DAC's levels as the display shows them, so that it has no
// conversion of its own.
void Screen::show(const Picture &picture, std::int64_t retrace, double) {
    for (std::size_t i = 0; i < colours_.size(); ++i)
        colours_[i] = formats::eightBitLevel(picture.dac[i]);
    page::show(picture.pixels, picture.width, picture.height, colours_.data(),
               static_cast<double>(retrace));
    // The show starts when its sound does: the clock stands still while the page waits.
    if (audio_.waitingToStart()) clock_.hold(page::waitForSound() / 1000.0);
}

void Screen::textMode() {
    page::textMode();
}

} // namespace host::web
