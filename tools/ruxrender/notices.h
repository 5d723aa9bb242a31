// What ruxrender tells about the data folder besides the warnings before the run (those are
// the folder checks' own, datacheck::programLines): the line that names the file when the
// toolkit's fatal exit ends the run.
#pragma once

#include <string>

namespace ruxrender {

// The line that names `file` (a loader's file name, relative to `dir`) and its folder after
// the toolkit's fatal exit, and the check that tells what is wrong with it.
std::string failedLoadLine(const std::string &file, const std::string &dir);

} // namespace ruxrender
