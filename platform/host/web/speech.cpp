// The calls of speech.h, into the page's script: the text goes as its bytes and their
// length, so it needs no terminating NUL. A page without the calls (one that announces
// nothing) is left alone.
#include <host/web/speech.h>

#include <emscripten.h>

namespace host::web {
namespace {

// clang-format off
EM_JS(void, pageSay, (const char *text, int size), {
    if (Module.ruxPage.say) Module.ruxPage.say(UTF8ToString(text, size));
});
EM_JS(void, pageCredit, (const char *file, int size), {
    if (Module.ruxPage.credit) Module.ruxPage.credit(UTF8ToString(file, size));
});
// clang-format on

} // namespace

void say(std::string_view text) {
    pageSay(text.data(), static_cast<int>(text.size()));
}

void credit(std::string_view file) {
    pageCredit(file.data(), static_cast<int>(file.size()));
}

} // namespace host::web
