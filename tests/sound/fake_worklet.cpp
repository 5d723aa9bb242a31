// The web host's worklet bridge, over the made-up page of fake_worklet.h.
#include "fake_worklet.h"

#include <host/web/worklet.h>

namespace sound_test {

FakeWorklet &worklet() {
    static FakeWorklet w;
    return w;
}

} // namespace sound_test

namespace host::web::worklet {

void send(const char *command, const std::uint8_t *bytes, std::size_t size, double a, double b) {
    sound_test::worklet().sent.push_back({command, {bytes, bytes + size}, a, b});
}

double ask(const char *question) {
    return std::string(question) == "heard" ? sound_test::worklet().heard : 0;
}

} // namespace host::web::worklet
