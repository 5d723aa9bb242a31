// ruxtool's music module commands, and the words for the loader's refusals that every
// command shares.
#pragma once

#include <string>

namespace ruxtool {

// What a moduleError of the loader means, in a few words.
const char *refusalMeaning(int moduleError);
// amf-info: the loaded module as one JSON object (exit 0), or {"moduleError": N} and one
// line on standard error for a refused file (exit 1).
int amfInfo(const std::string &path);
// render-wav: the module played once by the intro's own player, as 44.1 kHz 16-bit stereo,
// with each pattern's level on standard output.
int renderWav(const std::string &path, const std::string &out);

} // namespace ruxtool
