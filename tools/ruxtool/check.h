// `ruxtool check DIR`: every data file the intro reads in DIR, one verdict each, and the
// warnings about what the show lives with.
#pragma once

#include <string>

namespace ruxtool {

// Prints "NAME: OK" or "NAME: what is wrong" for each file, in the order of the intro's
// files, each followed by "NAME: warning: ..." lines (a file with warnings and no fault has
// them in place of "OK"). 0 when no file is wrong, 1 otherwise, 2 when `dir` is not a folder.
int check(const std::string &dir);

} // namespace ruxtool
