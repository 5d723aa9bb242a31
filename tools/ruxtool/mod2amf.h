// mod2amf: a four-channel tracker module ("M.K.", 31 samples) as a music module of the
// intro's format, its effects carried as far as the format's commands hold them.
#pragma once

#include <formats/mod.h>

#include <amfwrite.h>

#include <string>
#include <vector>

namespace ruxtool {

// A converted module and what the conversion has to say. A refusal leaves the song unusable:
// the effect would change when the song's rows are played, which the show follows. A warning
// is a sound the module loses or changes; the song is still written.
struct ModConversion {
    amfwrite::Song song;
    std::vector<std::string> warnings; // one line each, "pattern P, row R, channel C: ..."
    std::vector<std::string> refusals; // the same
};

// The module in the intro's format: each order entry one pattern of the song, whose tracks
// are those of the pattern it names (shared by every entry that names it); each sample one
// instrument, its bytes made unsigned and cut to the format's 65,519.
ModConversion convertMod(const formats::Mod &mod);

// mod2amf IN OUT: 0 when OUT was written (warnings, if any, on standard error), 1 after one
// line on standard error for each refusal or a file that cannot be read or written.
int modToAmf(const std::string &in, const std::string &out);

} // namespace ruxtool
