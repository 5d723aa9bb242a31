// What ruxrender tells about the data folder: warnings before the run about files whose
// faults the intro lives with (they cost the picture or the music, not the run), and the
// line that names the file when the toolkit's fatal exit ends the run.
#pragma once

#include <string>
#include <vector>

namespace ruxrender {

// Warnings about the data files in `dir` that the show lives with, one line each, without
// the program's name (datacheck::programLines): the palette missing, without its
// terminating record, with levels above 63 or fewer colours than the pictures use; a sky or
// water picture cut short; a credit too large for its place; music missing or refused.
std::vector<std::string> dataWarnings(const std::string &dir);

// The line that names `file` (a loader's file name, relative to `dir`) and its folder after
// the toolkit's fatal exit, and the check that tells what is wrong with it.
std::string failedLoadLine(const std::string &file, const std::string &dir);

} // namespace ruxrender
