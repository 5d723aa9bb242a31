// Runs one of our programs as a child process and keeps its exit status, standard output and
// standard error apart, for the tests that check a program from the outside: to its end, on
// a pseudo-terminal, or started and signalled while it runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out; // all it wrote to standard output
    std::string err; // all it wrote to standard error
};

// How the child starts: its folder ("" for the test's own) and the largest file it may
// write (RLIMIT_FSIZE, in bytes; 0 for no other limit than the test's own). SIGINT, SIGTERM,
// SIGPIPE and SIGXFSZ start at their defaults, whatever the test runner set.
struct ProcessOptions {
    std::string workDir;
    unsigned long long fileSizeLimit = 0;
};

// A program running as a child, both output pipes drained together on a thread of its own
// (so a program that writes much to one of them never stalls on the other), until wait.
class Process {
  public:
    Process(const std::string &program, const std::vector<std::string> &args,
            const ProcessOptions &options = {});
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // The child's process id (-1 when it could not be started).
    pid_t pid() const { return pid_; }
    // Waits for the child to end; what it wrote and its status.
    ProcessResult wait();

  private:
    pid_t pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    ProcessResult result_;
    std::thread drain_;
    bool waited_ = false;
};

// Runs `program` with `args` (no shell between) and waits for it to end.
ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const ProcessOptions &options);
// The same in the folder `workDir` when one is given.
ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workDir = "");

// Runs `program` with `args` on a pseudo-terminal of its own, standard input, output and
// error all on it, and waits for it to end; `out` holds all it wrote there, byte for byte.
ProcessResult runOnTerminal(const std::string &program, const std::vector<std::string> &args);

// A run's status and all it wrote, for a failed expectation's message.
std::string report(const ProcessResult &r);

} // namespace testsupport
