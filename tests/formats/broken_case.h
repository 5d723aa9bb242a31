// Broken files shared by the formats' tests: a file, the strict reader that must refuse it,
// and the first fault it must name. broken_files_test.cpp runs the BrokenFile suite; each
// test file instantiates it with its own cases.
#pragma once

#include <formats/fault.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace formats_test {

using Bytes = std::vector<std::uint8_t>;
using Reader = std::function<std::optional<formats::Fault>(std::span<const std::uint8_t>)>;

template <class T> std::optional<formats::Fault> faultOf(const formats::Read<T> &r) {
    if (r) return std::nullopt;
    return r.fault();
}

// `b` cut to its first `size` bytes.
inline Bytes cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

struct Broken {
    const char *name;
    Reader read;
    Bytes file;
    std::size_t offset;
    std::string what;
};

inline void PrintTo(const Broken &c, std::ostream *os) {
    *os << c.name;
}

inline std::string brokenName(const testing::TestParamInfo<Broken> &i) {
    return i.param.name;
}

class BrokenFile : public testing::TestWithParam<Broken> {};

} // namespace formats_test
