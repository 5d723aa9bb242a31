// Our own diagnostics: what the layers have to tell (a warning, a lost sound server, an
// output that falls back to another) goes to one sink, which the program may install; the
// default one writes each line on standard error. Library code never prints them itself.
// The system's own messages (the toolkit's Error, the sound start-up's) are not ours: they
// stay as the system prints them.
#pragma once

#include <string>

namespace host::log {

// What a message tells, for a sink that words the consequence its own way.
enum class Kind {
    Note,      // a line as it stands
    SoundLost, // the sound stopped for good and the program goes on without it; text says why
};

// One message: who tells it, what kind it is and its words.
struct Message {
    const char *from; // the module that tells it ("audio", "web"): the line's prefix
    Kind kind;        // a plain note, or one whose consequence the sink words
    std::string text; // what happened, without the prefix or a line break
};

// Called for each message, from whichever thread tells it, one at a time.
using Sink = void (*)(const Message &message, void *user);

// Sends every message from now on to `sink` with `user`; a null sink puts the default back.
void setSink(Sink sink, void *user = nullptr);
// Hands a message to the sink.
void tell(const Message &message);
// Tells `text` as a plain note (Kind::Note) from the module `from`.
void note(const char *from, std::string text);

// The default wording: "FROM: TEXT", with "; the program goes on without sound" after a
// Kind::SoundLost.
std::string line(const Message &message);
// The default sink: line() and a line break on standard error.
void toStandardError(const Message &message, void *user);

// While one lives, on any thread, messages wait instead of reaching the sink; they go to it,
// in order, when the last one ends. For the steps that silence standard error (their
// libraries' own complaints), so that nothing of ours told meanwhile is lost.
class Hold {
  public:
    Hold();  // from now on, messages wait
    ~Hold(); // the last one ends: the waiting messages go to the sink
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
};

} // namespace host::log
