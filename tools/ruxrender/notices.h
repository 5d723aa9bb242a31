// What ruxrender tells about the data folder: warnings before the run about files whose
// faults the intro lives with (they cost the picture or the music, not the run), and the
// line that names the file when the toolkit's fatal exit ends the run.
#pragma once

#include <string>
#include <vector>

namespace ruxrender {

// Warnings about the palette and the music in `dir`, one line each, without the program's
// name: a palette that is missing or has no terminating record, music that is missing or
// that the reader refuses.
std::vector<std::string> dataWarnings(const std::string &dir);

// The line that names `file` (a loader's file name, relative to `dir`) and its folder after
// the toolkit's fatal exit, and the check that tells what is wrong with it.
std::string failedLoadLine(const std::string &file, const std::string &dir);

} // namespace ruxrender
