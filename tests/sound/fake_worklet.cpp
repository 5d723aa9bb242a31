// The web host's worklet bridge, over the made-up page of fake_worklet.h.
#include "fake_worklet.h"

namespace sound_test {

// Stands in for the page with one shared object: commands to the worklet are appended to `sent`,
// and steps are drawn from `reported`. It lives as long as the process, so a test meets whatever
// an earlier one left there.
FakeWorklet &worklet() {
    static FakeWorklet w;
    return w;
}

} // namespace sound_test

namespace sound::worklet {

using sound_test::worklet;

void play(int song, const std::uint8_t *bytes, std::size_t size, bool loop, double stepSeconds) {
    worklet().sent.push_back({"play", {bytes, bytes + size}, song, loop, stepSeconds});
}

void stop() {
    worklet().sent.push_back(sound_test::WorkletCommand{"stop", {}});
}

void setGain(int gain, std::int64_t fromStep) {
    sound_test::WorkletCommand c{"gain", {}};
    c.gain = gain;
    c.fromStep = fromStep;
    worklet().sent.push_back(c);
}

std::size_t takeSteps(int song, Step *out, std::size_t max) {
    std::size_t n = 0;
    auto &r = worklet().reported;
    while (n < max && !r.empty()) {
        // Another song's steps are dropped without counting towards `max`; those behind the last
        // one copied stay queued.
        if (r.front().first == song) out[n++] = r.front().second;
        r.pop_front();
    }
    return n;
}

double heardFrame() {
    return worklet().heardFrame;
}

void heardPlace(int pattern, int row) {
    worklet().toldPattern = pattern;
    worklet().toldRow = row;
}

} // namespace sound::worklet
