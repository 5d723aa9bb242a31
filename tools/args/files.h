// The one wording of our tools for a file operation that failed, with the system's reason,
// and the test a tool makes before it writes a file:
//   PROGRAM: PATH: cannot be read: No such file or directory
// `what` is what could not be done to the file ("read", "written", "made", "renamed", ...).
#pragma once

#include <string>

namespace args {

// "PATH: cannot be WHAT: REASON", REASON being strerror(error) (EIO's words for 0).
std::string fileFault(const std::string &path, const std::string &what, int error);
// The same line after "PROGRAM: " on standard error, with a line break.
void sayFileFault(const char *program, const std::string &path, const std::string &what, int error);

// True when `a` and `b` name one existing file, however their paths are spelt (links, "..",
// another folder's way to it), so that a tool does not write over a file it reads.
bool sameFile(const std::string &a, const std::string &b);

} // namespace args
