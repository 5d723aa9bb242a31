// Pieces of the strict readers' fault texts, so every format words its faults alike.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace formats {

// `bytes` in double quotes: printable ASCII as it is, anything else as \xNN.
std::string quoted(std::span<const char> bytes);
// "1 byte" or "N bytes".
std::string byteCount(std::size_t n);

} // namespace formats
