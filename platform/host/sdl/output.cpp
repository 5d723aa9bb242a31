// The window's sound output: the choice of PulseAudio or SDL, and the frame heard for the
// picture being drawn.
#include <host/sdl/output.h>

#include <cstdio>
#include <cstdlib>

namespace host::sdl {

void Output::useSdl(const std::string &why) {
    std::fprintf(stderr, "audio: %s; playing through SDL's audio output\n", why.c_str());
    chosen_ = &sdl_;
}

bool Output::available() {
    // The choice is made once and kept, except that open() may still move from PulseAudio to SDL.
    if (!chosen_) {
        if (std::getenv("SDL_AUDIODRIVER"))
            chosen_ = &sdl_;
        else if (pulse_.available())
            chosen_ = &pulse_;
        else
            useSdl("no sound server (" + pulse_.failure() + ")");
    }
    const bool found = chosen_->available();
    if (!found) noneFound_ = true;
    return found;
}

bool Output::open(const AudioFormat &format) {
    // Opening without asking available() first still makes the choice.
    if (!chosen_ && !available()) return false;
    if (!chosen_->open(format)) {
        if (chosen_ != &pulse_) return false;
        // useSdl() also changes chosen_, so later opens go straight to SDL and do not try the
        // server again.
        useSdl("the sound server refused the stream (" + pulse_.failure() + ")");
        if (!sdl_.open(format)) return false;
    }
    // Kept for heard(), which needs it to turn frames into the presenter's seconds.
    rate_ = format.rate;
    return true;
}

void Output::close() {
    if (chosen_) chosen_->close();
}

void Output::write(const void *data, std::size_t frames) {
    if (chosen_) chosen_->write(data, frames);
}

std::int64_t Output::heard() const {
    if (!chosen_) return 0;
    // SDL's output has no test for standing still, so it counts as moving throughout.
    const bool moving = chosen_ == &pulse_ ? pulse_.advancing() : true;
    return pictures_.drawnFrom(chosen_->heard(), moving, rate_);
}

std::int64_t Output::startLead() const {
    return chosen_ ? chosen_->startLead() : 0;
}

} // namespace host::sdl
