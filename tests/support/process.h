// Runs one of our programs as a child process and keeps its exit status, standard output and
// standard error apart, for the tests that check a program from the outside.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out; // all it wrote to standard output
    std::string err; // all it wrote to standard error
};

// Runs `program` with `args` (no shell between), in the folder `workDir` when one is given,
// and waits for it to end.
ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workDir = "");

} // namespace testsupport
