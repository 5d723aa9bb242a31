// The pictures kept for the moments their sound is heard.
#include <host/presenter.h>

#include <algorithm>
#include <cstring>

namespace host {

Presenter::Presenter(Video &screen, PacedClock &clock) : screen_(screen), clock_(clock) {
    clock_.setWaiter(this);
}

Presenter::~Presenter() {
    // The clock was given a pointer to this object, so it is taken back before the object goes.
    clock_.setWaiter(nullptr);
}

// A picture with no sound frame to wait for goes up at once; otherwise its pixels and palette are
// copied, so the wait doesn't depend on the caller's buffers.
void Presenter::show(const Picture &picture, std::int64_t retrace, double at) {
    const std::optional<std::int64_t> sound =
        clock_.paced() ? clock_.soundFrameOf(at) : std::nullopt;
    if (!sound) {
        // Anything kept is older than this picture and goes unseen.
        while (!kept_.empty()) dropOldest();
        present(picture, retrace, at);
        return;
    }
    Kept k;
    if (!spare_.empty()) {
        // A spare brings its pixel buffer's capacity along; its old contents don't matter, as
        // every field is set below.
        k = std::move(spare_.back());
        spare_.pop_back();
    }
    k.pixels.assign(picture.pixels, picture.pixels + static_cast<std::size_t>(picture.width) *
                                                         static_cast<std::size_t>(picture.height));
    std::memcpy(k.dac.data(), picture.dac, k.dac.size());
    k.width = picture.width;
    k.height = picture.height;
    k.retrace = retrace;
    k.at = at;
    k.soundFrame = *sound;
    kept_.push_back(std::move(k));
    // The new picture's moment may already have come, so this doesn't wait for the clock's next
    // call.
    runDue(clock_.wall().now());
}

void Presenter::textMode() {
    while (!kept_.empty()) dropOldest();
    screen_.textMode();
}

std::optional<double> Presenter::dueOf(const Kept &k) const {
    const std::optional<double> heard = clock_.wallTimeHeard(k.soundFrame);
    if (!heard) return std::nullopt;
    // With the sound heard at 10.000 s and a cost of 0.004 s, the present starts at 9.996 s.
    return *heard - presentCost_;
}

std::optional<double> Presenter::nextDue() {
    if (kept_.empty()) return std::nullopt;
    if (!clock_.paced()) return clock_.wall().now();
    return dueOf(kept_.front());
}

void Presenter::runDue(double now) {
    const bool paced = clock_.paced();
    std::size_t due = 0; // how many of the oldest are due
    while (due < kept_.size()) {
        const std::optional<double> at = paced ? dueOf(kept_[due]) : std::optional<double>(now);
        // Stops at the first picture that is early or has no known moment, so later ones never
        // overtake it.
        if (!at || *at > now) break;
        ++due;
    }
    if (due == 0) return;
    while (due > 1) dropOldest(), --due;
    // The picture shown points into the kept buffers, so it is dropped only afterwards. With three
    // due, two are dropped unseen and the third goes up.
    present(kept_.front());
    dropOldest();
}

void Presenter::present(const Kept &k) {
    present({k.pixels.data(), k.width, k.height, k.dac.data()}, k.retrace, k.at);
}

void Presenter::present(const Picture &picture, std::int64_t retrace, double at) {
    Clock &wall = clock_.wall();
    const double start = wall.now();
    screen_.show(picture, retrace, at);
    // The first cost is taken whole, later ones by a tenth: an average of 4 ms and a present of 14
    // ms give 5 ms.
    const double cost = wall.now() - start;
    // What a present takes, so that the next starts that much before its moment.
    presentCost_ = presentCost_ == 0 ? cost : 0.9 * presentCost_ + 0.1 * cost;
}

void Presenter::dropOldest() {
    spare_.push_back(std::move(kept_.front()));
    kept_.pop_front();
}

} // namespace host
