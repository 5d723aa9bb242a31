// The calls of page.h, each into the page object (Module.ruxPage): the one place that says
// what the host asks of the page. Texts go as their bytes and their length, so they need no
// terminating NUL.
#include <host/web/page.h>

#include <emscripten.h>

namespace host::web::page {
namespace {

// clang-format off
EM_JS(void, pageShow, (const std::uint8_t *pixels, int width, int height,
                       const std::uint8_t *colours, double retrace), {
    Module.ruxPage.show(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                        HEAPU8.subarray(colours, colours + 768), retrace);
});
// The C++ stack is suspended until the page's promise settles, so the caller sees an ordinary
// blocking call.
EM_ASYNC_JS(double, pageWaitForSound, (), { return await Module.ruxPage.waitForSound(); });
EM_JS(void, pageTextMode, (), { Module.ruxPage.textMode(); });
// A key pressed without modifiers returns 0, so only a negative result means an empty queue. A
// name longer than the buffer is cut to `size` - 1 bytes and its NUL.
EM_JS(int, pageNextKey, (char *code, int size), {
    const key = Module.ruxPage.nextKey();
    if (!key) return -1;
    stringToUTF8(key.code, code, size);
    return key.modifiers;
});
EM_ASYNC_JS(void, pageSleep, (double ms), { await Module.ruxPage.sleep(ms); });
EM_JS(int, pageSoundOpen, (int rate, int channels), {
    return Module.ruxPage.sound.open(rate, channels) ? 1 : 0;
});
EM_JS(void, pageSoundClose, (), { Module.ruxPage.sound.close(); });
EM_JS(int, pageSoundWaiting, (), { return Module.ruxPage.sound.waiting() ? 1 : 0; });
// Reading ends after `size` bytes or at an earlier NUL.
EM_JS(void, pageSay, (const char *text, int size), {
    if (Module.ruxPage.say) Module.ruxPage.say(UTF8ToString(text, size));
});
EM_JS(void, pageCredit, (const char *file, int size), {
    if (Module.ruxPage.credit) Module.ruxPage.credit(UTF8ToString(file, size));
});
// clang-format on

} // namespace

// The page receives views of the program's memory, not copies: 64,000 bytes of pixels for a 320 x
// 200 picture and 768 of colours. It must copy what it keeps before this returns, since the caller
// reuses both.
void show(const std::uint8_t *pixels, int width, int height, const std::uint8_t *colours,
          double retrace) {
    pageShow(pixels, width, height, colours, retrace);
}

// No timer ticks during this wait, because ticks run only inside Clock::sleepUntil; Screen::show
// then takes the result off the clock.
double waitForSound() {
    return pageWaitForSound();
}

void textMode() {
    pageTextMode();
}

int nextKey(char *code, int size) {
    return pageNextKey(code, size);
}

// Clock::sleepUntil reads the clock again after each call, so waking early only costs another turn
// of its loop.
void sleep(double ms) {
    pageSleep(ms);
}

bool soundOpen(int rate, int channels) {
    return pageSoundOpen(rate, channels) != 0;
}

void soundClose() {
    pageSoundClose();
}

bool soundWaiting() {
    return pageSoundWaiting() != 0;
}

void say(std::string_view text) {
    pageSay(text.data(), static_cast<int>(text.size()));
}

void credit(std::string_view file) {
    pageCredit(file.data(), static_cast<int>(file.size()));
}

} // namespace host::web::page
