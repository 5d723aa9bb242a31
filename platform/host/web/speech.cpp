// The calls of speech.h, into the page (page.h). A page that announces nothing is left
// alone.
#include <host/web/speech.h>

#include <host/web/page.h>

namespace host::web {

void say(std::string_view text) {
    page::say(text);
}

void credit(std::string_view file) {
    page::credit(file);
}

} // namespace host::web
