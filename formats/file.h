// Whole files as byte buffers: what the writers' file helpers and the tests that read data
// files back share.
#pragma once

#include <formats/view.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats {

// The bytes of the file at `path`; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readFile(const std::string &path);
// Writes `bytes` as the whole file at `path`; false when it cannot be written.
bool writeFile(const std::string &path, Bytes bytes);

} // namespace formats
