// The one installed host.
#include <host/headless.h>
#include <host/host.h>

namespace host {
namespace {

// The installed host: a headless one until a program installs its own, made on whichever
// thread asks first.
std::unique_ptr<Host> &installed() {
    static std::unique_ptr<Host> h = std::make_unique<HeadlessHost>();
    return h;
}

} // namespace

void install(std::unique_ptr<Host> h) {
    installed() = h ? std::move(h) : std::make_unique<HeadlessHost>();
}

Host &current() {
    return *installed();
}

} // namespace host
