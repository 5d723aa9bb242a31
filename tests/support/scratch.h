// Scratch folders of the tests under the build tree, one for each running test (or suite),
// named by suite, test and process so that tests run side by side never share files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// The folder of the running test, or of the running suite when called from SetUpTestSuite:
// <build>/tests/scratch/<suite>.<test>.<pid>. Made on first use; removed, with all it holds,
// when that test or suite ends.
std::filesystem::path scratchDir();

// Writes `bytes` to `path`, replacing the file; fails the test when it cannot.
void writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

// The whole file, or nothing when it cannot be read.
std::vector<std::uint8_t> readFile(const std::filesystem::path &path);

} // namespace testsupport
