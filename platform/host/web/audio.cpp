// The web host's sound output, over the page's script (sound.js).
#include <host/web/audio.h>

#include <host/log.h>

#include <emscripten.h>

namespace host::web {
namespace {

// clang-format off
EM_JS(int, pageAudioOpen, (int rate, int channels), {
    return Module.ruxPage.sound.open(rate, channels) ? 1 : 0;
});
EM_JS(void, pageAudioClose, (), { Module.ruxPage.sound.close(); });
EM_JS(int, pageAudioWaiting, (), { return Module.ruxPage.sound.waiting() ? 1 : 0; });
// clang-format on

} // namespace

bool WorkletSink::open(const AudioFormat &format) {
    close();
    if (format.rate <= 0 || format.sampleBytes != 2 || format.channels != 2) return false;
    open_ = pageAudioOpen(format.rate, format.channels) != 0;
    return open_;
}

void WorkletSink::close() {
    if (open_) pageAudioClose();
    open_ = false;
}

std::size_t WorkletSink::write(const void *, std::size_t frames) {
    if (frames == 0 || toldNoWrites_) return 0;
    toldNoWrites_ = true;
    log::note("web", "the page's sound output plays only what its worklet makes; written sound "
                     "is dropped");
    return 0;
}

bool WorkletSink::waitingToStart() const {
    return open_ && pageAudioWaiting() != 0;
}

} // namespace host::web
