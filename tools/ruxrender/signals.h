// The signals that end a run from outside. SIGINT and SIGTERM only set a flag, which the
// run reads at every retrace (a few microseconds apart on the virtual clock), so the outputs
// are ended in the ordinary code, never in a handler. SIGPIPE and SIGXFSZ are ignored: a
// pipe whose reader has gone and a file over the size limit come back as the errors EPIPE
// and EFBIG, which the outputs report.
#pragma once

namespace ruxrender {

// Sets the signals up as above. A SIGINT or SIGTERM that was ignored when the program
// started (a background job of a script) stays ignored.
void catchSignals();
// The SIGINT or SIGTERM that came, or 0.
int caughtSignal();
// "SIGINT", "SIGTERM".
const char *signalName(int signal);

} // namespace ruxrender
