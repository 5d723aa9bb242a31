// The module of the page's audio worklet (sound-engine.wasm): the native build's song engine
// (engine_openmpt.cpp, over libopenmpt built for the web), stepped one call of the player's
// routine at a time by the worklet's processor (engine-worklet.js), with the steps' lengths
// carried as the native mixer carries them. The processor copies a module into the buffer
// that rux_engine_buffer gives and then plays it; each step's samples stay in the module's
// memory until the next step.
#include <sound/engine.h>
#include <sound/steps.h>

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Worklet {
    std::unique_ptr<sound::Engine> engine = sound::makeEngine();
    sound::StepFrames steps;
    std::vector<std::uint8_t> module;
    std::vector<std::int16_t> samples;
};

Worklet &worklet() {
    static Worklet w;
    return w;
}

} // namespace

extern "C" {

// Room for a module of `size` bytes, for the processor to copy it into.
EMSCRIPTEN_KEEPALIVE std::uint8_t *rux_engine_buffer(std::size_t size) {
    worklet().module.assign(size, 0);
    return worklet().module.data();
}

// Plays the module in the buffer from its start, looping when `loop` is not 0, each step
// `stepSeconds` long; 0 when the engine refuses it.
EMSCRIPTEN_KEEPALIVE int rux_engine_play(int loop, double stepSeconds) {
    Worklet &w = worklet();
    w.steps.restart(stepSeconds);
    return w.engine->play(std::move(w.module), loop != 0, stepSeconds) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void rux_engine_stop() {
    worklet().engine->stop();
}

// The gain of the steps from now on, out of 4096.
EMSCRIPTEN_KEEPALIVE void rux_engine_set_gain(int gain) {
    worklet().engine->setGain(gain);
}

// Renders the next step at `rate` Hz in 16-bit stereo; its frames. The samples are at
// rux_engine_samples.
EMSCRIPTEN_KEEPALIVE int rux_engine_step(int rate) {
    Worklet &w = worklet();
    const std::size_t frames = w.steps.next(rate);
    w.samples.resize(2 * frames);
    w.engine->render({rate, 2, 2}, w.samples.data(), frames);
    return static_cast<int>(frames);
}

EMSCRIPTEN_KEEPALIVE const std::int16_t *rux_engine_samples() {
    return worklet().samples.data();
}

// Where the last step left the song.
EMSCRIPTEN_KEEPALIVE int rux_engine_pattern() {
    return worklet().engine->position().pattern;
}

EMSCRIPTEN_KEEPALIVE int rux_engine_row() {
    return worklet().engine->position().row;
}

} // extern "C"
