// The web host's sound output, over the page's (page.h, site/sound.js).
#include <host/web/audio.h>

#include <host/log.h>
#include <host/web/page.h>

namespace host::web {
// Opens, closes and queries the page's sound output, with open_ holding the page's last answer, so
// a refused format or a failed open leaves the sink closed. Closing and waiting reach the page
// only while open_ is set.
bool WorkletSink::open(const AudioFormat &format) {
    close();
    if (format.rate <= 0 || format.sampleBytes != 2 || format.channels != 2) return false;
    open_ = page::soundOpen(format.rate, format.channels);
    return open_;
}

void WorkletSink::close() {
    if (open_) page::soundClose();
    open_ = false;
}

std::size_t WorkletSink::write(const void *, std::size_t frames) {
    // An empty write returns before the flag is set, so it does not use up the one note.
    if (frames == 0 || toldNoWrites_) return 0;
    toldNoWrites_ = true;
    log::note("web", "the page's sound output plays only what its worklet makes; written sound "
                     "is dropped");
    return 0;
}

bool WorkletSink::waitingToStart() const {
    return open_ && page::soundWaiting();
}

} // namespace host::web
