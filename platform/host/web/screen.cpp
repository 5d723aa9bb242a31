// The web host's screen and keyboard, over the page's script (page.js).
#include <formats/palette.h>
#include <host/keymap.h>
#include <host/web/keycodes.h>
#include <host/web/screen.h>

#include <emscripten.h>

#include <cstddef>
#include <cstdint>

namespace host::web {
namespace {

// clang-format off
// Hands the page a copy of the picture and of its colours (256 x 3 eight-bit levels) for
// the browser to draw when it next paints.
EM_JS(void, pageShow, (const std::uint8_t *pixels, int width, int height,
                       const std::uint8_t *colours, double retrace), {
    Module.ruxPage.show(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                        HEAPU8.subarray(colours, colours + 768), retrace);
});

// Shows the prompt until the sound has started; the milliseconds waited.
EM_ASYNC_JS(double, pageWaitForSound, (), { return await Module.ruxPage.waitForSound(); });

EM_JS(void, pageTextMode, (), { Module.ruxPage.textMode(); });

// The next key press: its code name into `code` and its modifiers as the result, or -1
// when none waits.
EM_JS(int, pageNextKey, (char *code, int size), {
    const key = Module.ruxPage.nextKey();
    if (!key) return -1;
    stringToUTF8(key.code, code, size);
    return key.modifiers;
});
// clang-format on

} // namespace

void Screen::poll(const KeySink &sink) {
    char code[32];
    for (int modifiers; (modifiers = pageNextKey(code, sizeof code)) >= 0;) {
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
    pageShow(picture.pixels, picture.width, picture.height, colours_.data(),
             static_cast<double>(retrace));
    // The show starts when its sound does: the clock stands still while the page waits.
    if (audio_.waitingToStart()) clock_.hold(pageWaitForSound() / 1000.0);
}

void Screen::textMode() {
    pageTextMode();
}

} // namespace host::web
