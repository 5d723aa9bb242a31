// Shared pieces of the toolkit's tests: running the helper program as a separate process,
// and writing small fixture files into the test's scratch folder.
#pragma once

#include <support/process.h>
#include <support/scratch.h>

#include <cstdint>
#include <string>
#include <vector>

namespace toolkit_test {

using HelperRun = testsupport::ProcessResult;

// Runs the helper program with `args` and collects its output and exit status.
inline HelperRun RunHelper(const std::vector<std::string> &args) {
    return testsupport::runProgram(TOOLKIT_HELPER_PATH, args);
}

// The scratch folder of the running test.
inline std::string ScratchDir() {
    return testsupport::scratchDir().string();
}

// Writes `bytes` to the file `name` in the scratch folder and returns its path.
inline std::string WriteFixture(const std::string &name, const std::vector<std::uint8_t> &bytes) {
    const std::string path = ScratchDir() + "/" + name;
    testsupport::writeFile(path, bytes);
    return path;
}

} // namespace toolkit_test
