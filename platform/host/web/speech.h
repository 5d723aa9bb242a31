// The words of the show for the page's screen reader text: plain calls into the page, which
// decides what to announce and when. The web host passes them on and keeps nothing.
#pragma once

#include <string_view>

namespace host::web {

// A text the program printed, as it printed it; the page joins a retrace's texts and drops
// repeats.
void say(std::string_view text);
// A credit picture being shown, by its file name; the page knows its words.
void credit(std::string_view file);

} // namespace host::web
