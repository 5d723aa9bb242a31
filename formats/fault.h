// What the strict readers of our data files report: the first fault in a file, with the byte
// offset where it shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace formats {

struct Fault {
    std::size_t offset = 0; // byte offset in the file where the fault shows
    std::string what;       // what is wrong, in a few words
};

// A strict reader's answer: the record read, or the first fault found.
template <class T> class Read {
  public:
    Read(T value) : value_(std::move(value)) {}
    Read(Fault fault) : fault_(std::move(fault)) {}
    explicit operator bool() const { return value_.has_value(); }
    const T &value() const { return *value_; }
    T &value() { return *value_; }
    const Fault &fault() const { return fault_; }

  private:
    std::optional<T> value_;
    Fault fault_;
};

} // namespace formats
