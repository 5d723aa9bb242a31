// Runs a start-up step of SDL with standard error silenced: the host's display and sound
// libraries print complaints of their own straight to it while SDL tries each of its
// drivers, and SDL's own error says what failed. Silencing the descriptor silences every
// thread, so our own messages told meanwhile are held (host::log::Hold) and reach the
// program's sink once standard error is back.
#pragma once

#include <host/log.h>

#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace host::sdl {

template <class Step> auto quietly(Step &&step) {
    const log::Hold hold; // ends last, after standard error is back
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    auto result = std::forward<Step>(step)();
    if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
    if (null >= 0) ::close(null);
    if (saved >= 0) ::close(saved);
    return result;
}

} // namespace host::sdl
