// The page's interface to the web host: every call the host makes into the page around the
// program (the object site/main.js gives the program as Module.ruxPage), declared here and
// spelled once in page.cpp. The page object's `worklet` member is the sound layer's, reached
// by its own bridge (platform/sound/worklet/bridge.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace host::web::page {

// Hands the page a copy of the picture (`width` x `height` colour indexes) and of its
// colours (256 x 3 eight-bit levels), drawn when the browser next paints; `retrace` is the
// retrace it belongs to.
void show(const std::uint8_t *pixels, int width, int height, const std::uint8_t *colours,
          double retrace);
// Shows the prompt until the sound has started, giving the browser the thread meanwhile;
// the milliseconds waited.
double waitForSound();
// The text screen takes the canvas's place.
void textMode();
// The next key press: its code name (KeyboardEvent.code) into `code`, of `size` bytes with
// the NUL, and its modifiers (host/keymap.h) as the result; -1 when none waits.
int nextKey(char *code, int size);
// Gives the browser the thread for about `ms` milliseconds.
void sleep(double ms);

// The page's sound output: an AudioContext at `rate` Hz whose worklet makes the sound.
bool soundOpen(int rate, int channels);
void soundClose();
// Open, and the sound does not play yet.
bool soundWaiting();

// The words the show prints, for screen readers; a page that announces nothing ignores it.
void say(std::string_view text);
// The credit picture `file` has appeared, for its words to be read.
void credit(std::string_view file);

} // namespace host::web::page
