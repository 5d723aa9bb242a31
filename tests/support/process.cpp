// The child process: fork and exec, with the child's signals and limits set between them.
#include <support/process.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The pointers borrow the characters of program and args, so both must outlive the result. The
// closing null is how execv finds the end of the list.
std::vector<char *> argvOf(const std::string &program, const std::vector<std::string> &args) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In the child, after fork: only calls that are safe there.
[[noreturn]] void exec(const std::string &program, char *const *argv,
                       const ProcessOptions &options) {
    // A signal that is ignored stays ignored across execv, so a default has to be restored here.
    // The blocked mask is inherited too, hence the empty one below.
    for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.fileSizeLimit) {
        // Soft and hard limit are set alike, so an unprivileged child cannot raise its own limit
        // again.
        const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv);
    // Reached only when execv fails. _exit skips the atexit routines and stdio buffers copied from
    // the parent, which exit would run and flush a second time.
    _exit(127);
}

// Reads the descriptors into their strings until each reaches its end (or, for a
// terminal, its error once the child has gone).
void drain(std::vector<std::pair<int, std::string *>> sources) {
    std::vector<pollfd> fds;
    for (const auto &s : sources) fds.push_back({s.first, POLLIN, 0});
    std::size_t open = fds.size();
    while (open > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // Any event counts, not just POLLIN: a hang-up or error must also reach read, which
            // then reports the end.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sources[i].second->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // poll skips negative descriptors, so a finished entry keeps its slot and index i
                // still matches sources[i].
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

int statusOf(pid_t pid) {
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by a signal gives -1, the same as a failed wait.
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

} // namespace

Process::Process(const std::string &program, const std::vector<std::string> &args,
                 const ProcessOptions &options) {
    int outPipe[2], errPipe[2];
    // Close-on-exec leaves the program only the dup2 copies, which do not carry the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    // Built before fork, since the child of a threaded process should not allocate.
    std::vector<char *> argv = argvOf(program, args);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        exec(program, argv.data(), options);
    }
    // While the parent held a write end, read would never return 0 and drain would never finish.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (pid_ < 0) return;
    // The thread writes straight into result_, so nothing else may read it until wait has joined.
    drain_ = std::thread(drain, std::vector<std::pair<int, std::string *>>{{outFd_, &result_.out},
                                                                           {errFd_, &result_.err}});
}

Process::~Process() {
    // Destroying a joinable thread would terminate the program, so this blocks until the child
    // ends.
    wait();
}

ProcessResult Process::wait() {
    if (waited_) return result_;
    waited_ = true;
    // Joined before the descriptors close, because the thread still polls them until both pipes
    // end.
    if (drain_.joinable()) drain_.join();
    for (int fd : {outFd_, errFd_})
        if (fd >= 0) close(fd);
    if (pid_ > 0) result_.status = statusOf(pid_);
    return result_;
}

ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const ProcessOptions &options) {
    // The temporary's destructor calls wait again, which returns at once because waited_ is set.
    return Process(program, args, options).wait();
}

ProcessResult runProgram(const std::string &program, const std::vector<std::string> &args,
                         const std::string &workDir) {
    return runProgram(program, args, ProcessOptions{workDir, 0});
}

ProcessResult runOnTerminal(const std::string &program, const std::vector<std::string> &args) {
    ProcessResult r;
    std::vector<char *> argv = argvOf(program, args);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) exec(program, argv.data(), {});
    if (pid < 0) return r;
    // Emptied before waiting for the status: a child blocked on a full terminal would never exit.
    drain({{master, &r.out}});
    close(master);
    r.status = statusOf(pid);
    return r;
}

std::string report(const ProcessResult &r) {
    return "status " + std::to_string(r.status) + "\n" + r.out + r.err;
}

} // namespace testsupport
