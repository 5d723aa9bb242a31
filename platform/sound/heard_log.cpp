/*
 * Keeps a bounded queue of step ends, searched from the newest back for the frame being heard.
 */
#include <sound/heard_log.h>

namespace sound {

void HeardLog::clear() {
    steps_.clear();
    trimmed_ = false;
}

void HeardLog::add(double end, Position p) {
    steps_.push_back({end, p});
    if (steps_.size() > kSize) {
        steps_.pop_front();
        trimmed_ = true;
    }
}

Position HeardLog::at(double frame) const {
    // With ends 100, 200 and 300, frame 250 skips 300 and stops at 200.
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
        if (it->end <= frame) return it->position;
    if (trimmed_ && !steps_.empty()) return steps_.front().position;
    return {};
}

} // namespace sound
