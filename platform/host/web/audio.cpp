// The web host's sound output, over the page's script (page.js) and its worklet.
#include <host/web/audio.h>

#include <emscripten.h>

namespace host::web {
namespace {

// clang-format off
EM_JS(int, pageAudioOpen, (int rate, int channels), {
    return Module.ruxPage.sound.open(rate, channels) ? 1 : 0;
});
EM_JS(void, pageAudioClose, (), { Module.ruxPage.sound.close(); });
EM_JS(int, pageAudioWaiting, (), { return Module.ruxPage.sound.waiting() ? 1 : 0; });
EM_JS(void, pageAudioPlay, (const std::uint8_t *bytes, int size, int loop, double step), {
    Module.ruxPage.sound.play(HEAPU8.slice(bytes, bytes + size), loop != 0, step);
});
EM_JS(void, pageAudioStop, (), { Module.ruxPage.sound.stop(); });
EM_JS(void, pageAudioGain, (int gain), { Module.ruxPage.sound.setGain(gain); });
// The pattern times 256 plus the row.
EM_JS(int, pageAudioHeard, (), {
    const p = Module.ruxPage.sound.heard();
    return p.pattern * 256 + p.row;
});
// clang-format on

} // namespace

bool Audio::open(const AudioFormat &format) {
    close();
    if (format.rate <= 0 || format.sampleBytes != 2 || format.channels != 2) return false;
    open_ = pageAudioOpen(format.rate, format.channels) != 0;
    return open_;
}

void Audio::close() {
    if (open_) pageAudioClose();
    open_ = false;
}

void Audio::play(std::vector<std::uint8_t> module, bool loop, double stepSeconds) {
    pageAudioPlay(module.data(), static_cast<int>(module.size()), loop ? 1 : 0, stepSeconds);
}

void Audio::stop() {
    pageAudioStop();
}

void Audio::setGain(int gain) {
    pageAudioGain(gain);
}

SongPlace Audio::heard() const {
    const int p = pageAudioHeard();
    return {p >> 8 & 0xFF, p & 0xFF};
}

bool Audio::waitingToStart() const {
    return open_ && pageAudioWaiting() != 0;
}

} // namespace host::web
