// The progress line and the summary. The time left is the time per frame so far times the
// frames to come; how many come is known from --stop-after or --key-at, and otherwise read
// from the music, whose pattern 12 ends the show.
#include "progress.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace ruxrender {
namespace {

constexpr int kEndPattern = 12; // the show ends when the music reaches it
constexpr int kRows = 64;
constexpr std::int64_t kFadeFrames = 64;

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, s < 1 ? "%.2f s" : s < 10 ? "%.1f s" : "%.0f s", s);
    return buf;
}

} // namespace

std::optional<std::int64_t> expectedFrames(const RunEnd &end, const RunPoint &now) {
    std::int64_t limit = end.stopAfter.value_or(end.frameLimit);
    if (end.keyAt) return std::min(limit, *end.keyAt + 1 + kFadeFrames);
    if (now.pattern >= kEndPattern) return std::min(limit, now.frame + kFadeFrames);
    // The part of the music to pattern 12 heard so far.
    const double done =
        now.pattern < 0 ? 0 : (now.pattern * kRows + now.row) / double(kEndPattern * kRows);
    if (done < 0.02) return end.stopAfter ? std::optional(limit) : std::nullopt;
    const auto music = static_cast<std::int64_t>(double(now.frame) / done) + kFadeFrames;
    return std::min(limit, std::max(music, now.frame));
}

Progress::Progress(RunEnd end)
    : end_(end), terminal_(isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

void Progress::update(const RunPoint &now) {
    if (!terminal_) return;
    const auto t = std::chrono::steady_clock::now();
    using std::chrono::duration;
    if (duration<double>(t - start_).count() < 0.5 || duration<double>(t - lastDraw_).count() < 0.2)
        return;
    lastDraw_ = t;
    const double perFrame = duration<double>(t - start_).count() / double(now.frame);
    std::string left = "time left unknown";
    if (auto total = expectedFrames(end_, now))
        left = "about " +
               seconds(perFrame * double(std::max<std::int64_t>(*total - now.frame, 0))) + " left";
    std::fprintf(stderr, "\rruxrender: frame %lld, pattern %d, %s\033[K",
                 static_cast<long long>(now.frame), now.pattern, left.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void Progress::clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

std::string summaryLine(const RunPoint &last, double wallSeconds,
                        const std::vector<std::string> &written) {
    char head[128];
    std::snprintf(head, sizeof head, "%lld frame%s, %.2f s of the show, made in %s",
                  static_cast<long long>(last.frame), last.frame == 1 ? "" : "s", last.showSeconds,
                  seconds(wallSeconds).c_str());
    std::string line = head;
    if (written.empty()) return line + "; no files written";
    line += "; written: ";
    for (std::size_t i = 0; i < written.size(); ++i) line += (i ? ", " : "") + written[i];
    return line;
}

} // namespace ruxrender
