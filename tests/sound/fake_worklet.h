// The page's worklet as the browser's song engine meets it through the web host's bridge,
// made up for the tests: it keeps every command sent, gives the steps the test reports, and
// hears the frame the test sets.
#pragma once

#include <sound/worklet/bridge.h>

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace sound_test {

struct WorkletCommand {
    std::string command; // play, stop or gain
    std::vector<std::uint8_t> bytes;
    int song = 0;
    bool loop = false;
    double stepSeconds = 0;
    int gain = 0;
    std::int64_t fromStep = 0;
};

struct FakeWorklet {
    std::vector<WorkletCommand> sent;
    std::deque<std::pair<int, sound::worklet::Step>> reported; // song, step
    double heardFrame = 0;
    int toldPattern = -1, toldRow = -1; // the place the engine last told the page

    // Song `song`'s steps ending at 130, 260, ... frames with these places.
    void report(int song, const std::vector<std::pair<int, int>> &places) {
        double end = 0;
        for (const auto &[pattern, row] : places)
            reported.push_back({song, {end += 130, pattern, row}});
    }
};

// The one page.
FakeWorklet &worklet();

} // namespace sound_test
