// What the fuzz targets of the strict readers share: a failed promise aborts with its name,
// and a refused file must name where its first fault shows, inside the file or at its end
// (where a file that ends early shows it), and say what is wrong.
#pragma once

#include <formats/fault.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace fuzz {

// Aborts, naming the promise, unless `ok`.
inline void require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// For a refused file: the fault's offset is at most the file's length and it has a text.
template <class T>
void requireFault(const formats::Read<T> &r, std::span<const std::uint8_t> file) {
    require(r.fault().offset <= file.size(), "the fault's offset is past the end of the file");
    require(!r.fault().what.empty(), "the fault says nothing");
}

// True when `written` is the same bytes as `file`.
inline bool sameBytes(std::span<const std::uint8_t> written, std::span<const std::uint8_t> file) {
    return written.size() == file.size() &&
           std::equal(written.begin(), written.end(), file.begin());
}

} // namespace fuzz
