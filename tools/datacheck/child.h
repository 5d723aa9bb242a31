// Our programs run as child processes, without a shell: ruxtool check runs the show through
// ruxrender, whose statics never reset and whose fatal errors end the process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace datacheck {

// The program `name` where the shell finds it: the first folder of `path` (a PATH value,
// folders between colons; an empty entry is the current folder, as POSIX has it) that holds
// a runnable file of that name, as an absolute path, so that it can be run after a change
// of folder. Without a PATH (null), the system's default one (confstr's _CS_PATH).
std::optional<std::string> onPath(const std::string &name, const char *path);
// onPath with the environment's PATH.
std::optional<std::string> onPath(const std::string &name);

// The program `name` beside the running program (/proc/self/exe), then where the build
// tree puts it (../NAME/NAME from the running program's folder), then on the PATH; nothing
// when none is there.
std::optional<std::string> findProgram(const std::string &name);

// One run: the program, its arguments, and the file its standard error goes to (standard
// output goes nowhere).
struct Run {
    std::string program;
    std::vector<std::string> args;
    std::string errFile;
};

// Runs all of `runs`, as many at once as the machine has cores, and waits for them: each
// one's exit status, or -1 when it could not start or did not exit by itself.
std::vector<int> runAll(const std::vector<Run> &runs);

} // namespace datacheck
