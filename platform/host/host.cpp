// The one installed host.
#include <host/headless.h>
#include <host/host.h>

namespace host {
namespace {

// Built on first call, so it is ready even during static initialisation.
std::unique_ptr<Host> &installed() {
    static std::unique_ptr<Host> h;
    return h;
}

} // namespace

void install(std::unique_ptr<Host> h) {
    installed() = std::move(h);
}

Host &current() {
    std::unique_ptr<Host> &h = installed();
    // This default stays installed until install replaces and destroys it.
    if (!h) h = std::make_unique<HeadlessHost>();
    return *h;
}

} // namespace host
