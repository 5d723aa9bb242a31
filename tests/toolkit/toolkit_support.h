// Shared pieces of the toolkit's tests: running the helper program as a separate process,
// and writing small fixture files into a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace toolkit_test {

struct HelperRun {
    int status = -1; // exit status, or -1 when the helper did not exit normally
    std::string out; // everything written to stdout
    std::string err; // everything written to stderr
};

// Runs the helper program with `args` and collects its output and exit status.
inline HelperRun RunHelper(const std::vector<std::string> &args) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        std::vector<char *> argv;
        static char name[] = TOOLKIT_HELPER_PATH;
        argv.push_back(name);
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(name, argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    // Both pipes are drained together, so a helper that writes much to one cannot stall.
    HelperRun r;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int pending = 2;
    while (pending > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --pending;
            }
        }
    }
    int ws = 0;
    if (pid > 0 && waitpid(pid, &ws, 0) == pid && WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
    return r;
}

// A scratch directory of the test program, made on first use and removed at exit.
inline const std::string &ScratchDir() {
    static const std::string dir = [] {
        std::string tmpl = testing::TempDir() + "toolkit_test_XXXXXX";
        if (mkdtemp(tmpl.data()) == nullptr) return testing::TempDir();
        static std::string removeAtExit = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        return tmpl;
    }();
    return dir;
}

// Writes `bytes` to the file `name` in the scratch directory and returns its path.
inline std::string WriteFixture(const std::string &name, const std::vector<std::uint8_t> &bytes) {
    std::string path = ScratchDir() + "/" + name;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return path;
}

} // namespace toolkit_test
