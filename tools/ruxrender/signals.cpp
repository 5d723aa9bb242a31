/*
 * Keeps the number of the first SIGINT or SIGTERM caught in one flag, which the handler writes and
 * caughtSignal() reads.
 */
#include "signals.h"

#include <csignal>

namespace ruxrender {
namespace {

volatile std::sig_atomic_t g_caught = 0;

extern "C" void onSignal(int signal) {
    // The first signal wins: a SIGTERM after a SIGINT leaves SIGINT here, and nothing in this code
    // sets the flag back to 0.
    if (!g_caught) g_caught = signal;
}

void ignore(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void catchUnlessIgnored(int signal) {
    struct sigaction old {};
    // A null new action only asks for the current one, so nothing is replaced before the inherited
    // SIG_IGN is seen.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the flag is read at the next retrace.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void catchSignals() {
    ignore(SIGPIPE);
    ignore(SIGXFSZ);
    catchUnlessIgnored(SIGINT);
    catchUnlessIgnored(SIGTERM);
}

int caughtSignal() {
    return g_caught;
}

const char *signalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

} // namespace ruxrender
