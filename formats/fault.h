// What the strict readers of our data files report: the first fault in a file, with the byte
// offset where it shows and the file's path, and the one wording of such faults and of a
// file that cannot be read or written.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace formats {

// "offset N: WHAT": the one wording of where a fault in a file shows.
inline std::string at(std::size_t offset, const std::string &what) {
    return "offset " + std::to_string(offset) + ": " + what;
}

// "cannot be WHAT: REASON", REASON being strerror(error) (EIO's words for 0): the one wording
// of a file operation that failed ("read", "written", ...).
inline std::string cannotBe(const std::string &what, int error) {
    return "cannot be " + what + ": " + std::strerror(error ? error : EIO);
}

// The first fault a strict reader found in a file.
struct Fault {
    Fault() = default; // no fault
    // A fault at `offset`, of the file `path` once it is named.
    Fault(std::size_t offset, std::string what, std::string path = {})
        : offset(offset), what(std::move(what)), path(std::move(path)) {}

    std::size_t offset = 0; // byte offset in the file where the fault shows
    std::string what;       // what is wrong, in a few words
    std::string path;       // the file, once the caller has named it (Read::from); "" before

    // "PATH: offset N: WHAT", without "PATH: " for a fault of no named file.
    std::string line() const { return (path.empty() ? "" : path + ": ") + at(offset, what); }
};

// A strict reader's answer: the record read, or the first fault found.
template <class T> class Read {
  public:
    // A read that succeeded, holding `value`.
    Read(T value) : value_(std::move(value)) {}
    // A read that failed with `fault`.
    Read(Fault fault) : fault_(std::move(fault)) {}
    // True when the file was read.
    explicit operator bool() const { return value_.has_value(); }
    // The record read; only when the file was read.
    const T &value() const { return *value_; }
    // The record read, to change or move; only when the file was read.
    T &value() { return *value_; }
    // The fault found; only when the file was not read.
    const Fault &fault() const { return fault_; }
    // Names the file the bytes came from in the fault.
    Read &&from(std::string path) && {
        fault_.path = std::move(path);
        return std::move(*this);
    }

  private:
    std::optional<T> value_;
    Fault fault_;
};

} // namespace formats
