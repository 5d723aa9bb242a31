#include "streams.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

namespace streams {

namespace {

std::FILE *own = nullptr; // the C library's standard output, once watched
int last = '\n';          // the last byte written through the watch

ssize_t Write(void *, const char *bytes, std::size_t n) {
    const std::size_t put = std::fwrite(bytes, 1, n, own);
    if (put > 0) last = static_cast<unsigned char>(bytes[put - 1]);
    return put == 0 && n > 0 ? -1 : static_cast<ssize_t>(put);
}

} // namespace

void watchStandardOutput() {
    if (own) return;
    cookie_io_functions_t io = {};
    io.write = Write;
    std::FILE *watch = fopencookie(nullptr, "w", io);
    if (!watch) return;
    // Unbuffered: every write reaches the library's stream in its order, beside what goes to
    // that stream straight (C++'s std::cout).
    std::setvbuf(watch, nullptr, _IONBF, 0);
    own = stdout;
    stdout = watch;
}

bool oneOutput() {
    struct stat out, err;
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
    // A terminal's device may be opened under two names (/dev/tty and /dev/pts/N).
    if (S_ISCHR(out.st_mode) && S_ISCHR(err.st_mode)) return out.st_rdev == err.st_rdev;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

void beginLine() {
    std::fflush(stdout);
    if (!own) return;
    std::fflush(own);
    if (last != '\n' && oneOutput()) {
        std::fputc('\n', stderr);
        last = '\n';
    }
}

} // namespace streams
