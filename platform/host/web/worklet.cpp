// The calls of worklet.h, into the page's script.
#include <host/web/worklet.h>

#include <emscripten.h>

namespace host::web::worklet {
namespace {

// clang-format off
EM_JS(void, pageSend, (const char *command, const std::uint8_t *bytes, int size, double a,
                       double b), {
    Module.ruxPage.worklet.send(UTF8ToString(command), HEAPU8.slice(bytes, bytes + size), a, b);
});
EM_JS(double, pageAsk, (const char *question), {
    return Module.ruxPage.worklet.ask(UTF8ToString(question));
});
// clang-format on

} // namespace

void send(const char *command, const std::uint8_t *bytes, std::size_t size, double a, double b) {
    pageSend(command, bytes, static_cast<int>(size), a, b);
}

double ask(const char *question) {
    return pageAsk(question);
}

} // namespace host::web::worklet
