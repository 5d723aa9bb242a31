// The page's worklet as the browser's song engine meets it through the web host's bridge,
// made up for the tests: it keeps every command sent and answers 'heard' as the test says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound_test {

struct WorkletCommand {
    std::string command;
    std::vector<std::uint8_t> bytes;
    double a, b;
};

struct FakeWorklet {
    std::vector<WorkletCommand> sent;
    double heard = 0; // the answer to 'heard'
};

// The one page.
FakeWorklet &worklet();

} // namespace sound_test
