// The headless host's sound output.
#include <host/headless.h>

namespace host {

bool CapturedAudio::open(const AudioFormat &format) {
    if (format.rate <= 0 || (format.sampleBytes != 1 && format.sampleBytes != 2) ||
        (format.channels != 1 && format.channels != 2))
        return false;
    format_ = format;
    open_ = true;
    played_ = 0;
    return true;
}

void CapturedAudio::write(const void *data, std::size_t frames) {
    if (!open_ || frames == 0) return;
    played_ += static_cast<std::int64_t>(frames);
    if (consumer_) consumer_(data, frames * static_cast<std::size_t>(format_.frameBytes()));
}

} // namespace host
