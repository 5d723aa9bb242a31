// What the strict readers of our data files report: the first fault in a file, with the byte
// offset where it shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace formats {

// The first fault a strict reader found in a file.
struct Fault {
    std::size_t offset = 0; // byte offset in the file where the fault shows
    std::string what;       // what is wrong, in a few words
};

// A strict reader's answer: the record read, or the first fault found.
template <class T> class Read {
  public:
    // The record read.
    Read(T value) : value_(std::move(value)) {}
    // The fault found instead.
    Read(Fault fault) : fault_(std::move(fault)) {}
    // True when the file was read.
    explicit operator bool() const { return value_.has_value(); }
    // The record read; only when the file was read.
    const T &value() const { return *value_; }
    // The record read, to change or move; only when the file was read.
    T &value() { return *value_; }
    // The fault found; only when the file was not read.
    const Fault &fault() const { return fault_; }

  private:
    std::optional<T> value_;
    Fault fault_;
};

} // namespace formats
