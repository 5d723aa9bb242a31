// The sink and the messages held for it, under one lock: the sink is called with it held, so
// lines from different threads never mix.
#include <host/log.h>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace host::log {
namespace {

struct State {
    std::mutex mutex;
    Sink sink = toStandardError;
    void *user = nullptr;
    int holds = 0;
    std::vector<Message> held;
};

// Built at the first call, so a message told while other static objects are still being
// constructed finds a ready mutex and sink.
State &state() {
    static State s;
    return s;
}

} // namespace

void setSink(Sink sink, void *user) {
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.sink = sink ? sink : toStandardError;
    s.user = sink ? user : nullptr;
}

// The mutex is not recursive, so a sink must not itself call tell(), note() or setSink(), nor make
// a Hold: it would wait for itself.
void tell(const Message &message) {
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (s.holds > 0)
        s.held.push_back(message);
    else
        s.sink(message, s.user);
}

void note(const char *from, std::string text) {
    tell({from, Kind::Note, std::move(text)});
}

std::string line(const Message &message) {
    std::string out = std::string(message.from) + ": " + message.text;
    if (message.kind == Kind::SoundLost) out += "; the program goes on without sound";
    return out;
}

void toStandardError(const Message &message, void *) {
    std::fprintf(stderr, "%s\n", line(message).c_str());
}

Hold::Hold() {
    State &s = state();
    std::lock_guard lock(s.mutex);
    ++s.holds;
}

Hold::~Hold() {
    State &s = state();
    std::lock_guard lock(s.mutex);
    if (--s.holds > 0) return;
    // Sent before the lock goes, so a message told meanwhile by another thread comes after the
    // held ones. They reach the sink installed now, even if setSink() changed it during the hold.
    for (const Message &m : s.held) s.sink(m, s.user);
    s.held.clear();
}

} // namespace host::log
