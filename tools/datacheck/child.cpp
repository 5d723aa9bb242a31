// posix_spawn, with the child's standard output on /dev/null and its standard error in a
// file, so neither can fill a pipe nobody reads.
#include "child.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Finds programs and runs them as child processes. findProgram tries two fixed places near the
// running executable, then falls back to onPath, which walks a colon-separated folder list. runAll
// passes each Run to start and collects its result through waitFor; runs, process ids and statuses
// are matched by index alone. The children get this process's environment.
extern char **environ;

namespace datacheck {
namespace {

namespace fs = std::filesystem;

bool runnable(const fs::path &p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

// The system's default PATH, for a process that has none.
std::string systemPath() {
    // The first call, without a buffer, gives the size needed with the closing zero byte counted;
    // the resize below drops that byte.
    const std::size_t n = confstr(_CS_PATH, nullptr, 0);
    if (n == 0) return "";
    std::string dirs(n, '\0');
    confstr(_CS_PATH, dirs.data(), n);
    dirs.resize(n - 1);
    return dirs;
}

// Starts one run; its process id, or -1.
pid_t start(const Run &r) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, r.errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char *> argv{const_cast<char *>(r.program.c_str())};
    for (const std::string &a : r.args) argv.push_back(const_cast<char *>(a.c_str()));
    // The pointers are borrowed from `r`, and posix_spawn finds the end of the list by this null.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // No PATH search happens here, so r.program must already be a path. The error is the return
    // value; errno is not used.
    const int error = posix_spawn(&pid, r.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the child unreaped and its
    // status lost.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::optional<std::string> findProgram(const std::string &name) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path folder = self.parent_path();
        for (const fs::path &p : {folder / name, folder.parent_path() / name / name})
            if (runnable(p)) return p.string();
    }
    return onPath(name);
}

std::optional<std::string> onPath(const std::string &name, const char *path) {
    const std::string dirs = path ? path : systemPath();
    // With `<=`, a closing colon still yields its empty entry: "/bin:" gives "/bin", then at = 5 =
    // size gives ".".
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        const fs::path candidate = fs::path(end > at ? dirs.substr(at, end - at) : ".") / name;
        if (runnable(candidate)) {
            std::error_code ec;
            const fs::path full = fs::absolute(candidate, ec);
            return (ec ? candidate : full.lexically_normal()).string();
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> onPath(const std::string &name) {
    return onPath(name, std::getenv("PATH"));
}

std::vector<int> runAll(const std::vector<Run> &runs) {
    const std::size_t width = std::max(1u, std::thread::hardware_concurrency());
    std::vector<int> status(runs.size(), -1);
    std::vector<pid_t> pids(runs.size(), -1);
    // `next` counts the runs started and `done` those waited for, in order. With 4 cores and 6
    // runs, 0-3 start, and 4 starts once 0 has ended, even if 2 ended earlier.
    std::size_t next = 0, done = 0;
    while (done < runs.size()) {
        // The earliest still running is waited for when the machine is full or all started.
        for (; next < runs.size() && next - done < width; ++next) pids[next] = start(runs[next]);
        if (pids[done] >= 0) status[done] = waitFor(pids[done]);
        ++done;
    }
    return status;
}

} // namespace datacheck
