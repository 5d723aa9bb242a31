// The PulseAudio sound output, on libpulse's threaded main loop: its thread runs the
// connection, and every call from our threads takes the loop's lock.
#include <host/log.h>
#include <host/pulse/pulse_audio.h>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <thread>

namespace host::pulse {
namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(5);
constexpr pa_usec_t kBufferUsec = 60 * PA_USEC_PER_MSEC;
// How often the server is asked where the stream is, whether or not anything is written: a
// writer that waits for the stream to move on learns that it has from these reports.
constexpr auto kReportEvery = std::chrono::milliseconds(20);
constexpr pa_usec_t kReportUsec =
    std::chrono::duration_cast<std::chrono::microseconds>(kReportEvery).count();

// Holds the loop's lock for a scope.
class Locked {
  public:
    explicit Locked(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

  private:
    pa_threaded_mainloop *loop_;
};

// Waits, with the loop's lock held, until `done` (then true) or `failed` (then false), or
// the timeout (false): the loop's thread runs meanwhile.
template <class Done, class Failed>
bool waitFor(pa_threaded_mainloop *loop, Done done, Failed failed) {
    // The caller must hold the loop's lock exactly once, so that the single unlock in the loop
    // really frees it. The lock is held again on return, whatever the outcome, and both tests run
    // under it.
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    while (!done()) {
        if (failed() || std::chrono::steady_clock::now() > deadline) return false;
        // The loop's thread needs the lock to handle the server's answers, so without this gap the
        // state tested by `done` could not change.
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pa_threaded_mainloop_lock(loop);
    }
    return true;
}

} // namespace

void PulseStream::SequenceLock::put(const Report &r) {
    count_.fetch_add(1, std::memory_order_acq_rel); // odd: being written
    valid_.store(r.valid, std::memory_order_relaxed);
    frames_.store(r.frames, std::memory_order_relaxed);
    taken_.store(r.taken, std::memory_order_relaxed);
    atNs_.store(r.atNs, std::memory_order_relaxed);
    playing_.store(r.playing, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_release);
}

PulseStream::Report PulseStream::SequenceLock::get() const {
    for (;;) {
        const std::uint32_t before = count_.load(std::memory_order_acquire);
        Report r{valid_.load(std::memory_order_relaxed), frames_.load(std::memory_order_relaxed),
                 taken_.load(std::memory_order_relaxed), atNs_.load(std::memory_order_relaxed),
                 playing_.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (before % 2 == 0 && count_.load(std::memory_order_relaxed) == before) return r;
    }
}

std::int64_t PulseStream::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
        .count();
}

PulseStream::PulseStream(std::string name) : name_(std::move(name)) {}

PulseStream::~PulseStream() {
    disconnect();
}

std::string PulseStream::failure() const {
    std::lock_guard lock(failureMutex_);
    return failure_;
}

bool PulseStream::available() {
    if (context_) {
        Locked lock(loop_);
        if (pa_context_get_state(context_) == PA_CONTEXT_READY) return true;
    }
    disconnect();
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), name_.c_str());
    if (!context_) {
        disconnect();
        return false;
    }
    pa_context_set_state_callback(context_, &PulseStream::contextChanged, this);
    // No server of its own is started: the machine's, or none.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
        {
            std::lock_guard lock(failureMutex_);
            failure_ = pa_strerror(pa_context_errno(context_));
        }
        disconnect();
        return false;
    }
    if (!waitForContext()) {
        disconnect();
        return false;
    }
    return true;
}

bool PulseStream::waitForContext() {
    Locked lock(loop_);
    const bool ready = waitFor(
        loop_, [&] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
        [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); });
    if (!ready) {
        std::lock_guard f(failureMutex_);
        failure_ = PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))
                       ? "no answer from the sound server"
                       : pa_strerror(pa_context_errno(context_));
    }
    return ready;
}

void PulseStream::disconnect() {
    close();
    if (loop_) pa_threaded_mainloop_stop(loop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_) pa_threaded_mainloop_free(loop_);
    context_ = nullptr;
    loop_ = nullptr;
}

bool PulseStream::open(const AudioFormat &format) {
    close();
    if (!format.valid() || !available()) return false;
    const pa_sample_spec sampleFormat{format.sampleBytes == 1 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
                                      static_cast<std::uint32_t>(format.rate),
                                      static_cast<std::uint8_t>(format.channels)};
    Locked lock(loop_);
    // The callbacks read the format from the first report on, which may come before ready.
    s_ = std::make_unique<Stream>();
    s_->format = format;
    report_.put({});
    stream_ = pa_stream_new(context_, name_.c_str(), &sampleFormat, nullptr);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseStream::streamChanged, this);
    pa_stream_set_event_callback(stream_, &PulseStream::streamEvent, this);
    pa_stream_set_underflow_callback(stream_, &PulseStream::ranDry, this);
    pa_stream_set_write_callback(stream_, &PulseStream::wanted, this);
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kBufferUsec, &sampleFormat));
    attr.prebuf = static_cast<std::uint32_t>(-1); // plays once a whole buffer is there
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // The latency asked for is that of the whole way out. libpulse's own interpolation of
    // the stream's time is not used: it runs on from the start before the server has played
    // anything, and never comes back; the reports themselves are exact.
    const auto flags = PA_STREAM_ADJUST_LATENCY;
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
        !waitFor(
            loop_, [&] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
            [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); })) {
        {
            std::lock_guard f(failureMutex_);
            failure_ = pa_strerror(pa_context_errno(context_));
        }
        dropStream();
        return false;
    }
    // The lead is the whole way out (the server's buffer and the sink's own latency, which
    // the first report gives) and the writer's margin, which waits beside the server's buffer.
    const pa_buffer_attr *got = pa_stream_get_buffer_attr(stream_);
    s_->tlength = got ? static_cast<std::int64_t>(got->tlength) / format.frameBytes() : 0;
    askForTiming();
    waitFor(
        loop_, [&] { return s_->reports > 0; }, [] { return false; });
    const auto margin = static_cast<std::int64_t>(kWriterMargin * format.rate);
    s_->keep = s_->tlength + margin;
    s_->lead = s_->tlength + margin +
               static_cast<std::int64_t>(s_->sinkUsec * format.rate / PA_USEC_PER_SEC);
    reportTimer_ = pa_context_rttime_new(context_, pa_rtclock_now() + kReportUsec,
                                         &PulseStream::reportDue, this);
    open_ = true;
    return true;
}

void PulseStream::close() {
    if (!stream_) return;
    open_ = false;
    Locked lock(loop_);
    if (s_->underruns > 0)
        log::note("audio", "the sound ran dry " + std::to_string(s_->underruns) + " time" +
                               (s_->underruns == 1 ? "" : "s") + ": the machine was too busy");
    dropStream();
}

void PulseStream::dropStream() {
    if (reportTimer_) pa_threaded_mainloop_get_api(loop_)->time_free(reportTimer_);
    reportTimer_ = nullptr;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_event_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void PulseStream::askForTiming() {
    if (pa_operation *op =
            pa_stream_update_timing_info(stream_, &PulseStream::timingUpdated, this)) {
        s_->asking = true;
        s_->askedAt = Steady::now();
        pa_operation_unref(op);
    }
}

void PulseStream::noteReport(const pa_timing_info &t) {
    if (t.read_index_corrupt) return;
    // The report was current when the server made it: half its round trip ago.
    const AudioFormat &f = s_->format;
    const double rate = f.rate;
    const double taken = static_cast<double>(t.read_index) / f.frameBytes();
    report_.put({true, taken - static_cast<double>(t.sink_usec) * rate / PA_USEC_PER_SEC, taken,
                 nowNs() - static_cast<std::int64_t>(t.transport_usec) * 1000, t.playing != 0});
    s_->sinkUsec = t.configured_sink_usec;
    ++s_->reports;
}

std::size_t PulseStream::write(const void *data, std::size_t frames) {
    if (!stream_ || s_->gone || frames == 0) return 0;
    Locked lock(loop_);
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) return 0;
    const auto frameBytes = static_cast<std::size_t>(s_->format.frameBytes());
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(roomNow(), 0, static_cast<std::int64_t>(frames)));
    if (n == 0) return 0;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    s_->pending.insert(s_->pending.end(), bytes, bytes + n * frameBytes);
    s_->written += static_cast<std::int64_t>(n);
    if (s_->dry) ++s_->underruns, s_->dry = false;
    feed();
    return n;
}

// Hands the server what it asks for of the sound kept, in whole frames.
void PulseStream::feed() {
    Stream &s = *s_;
    if (s.pending.empty() || s.gone) return;
    const std::size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<std::size_t>(-1)) return;
    const auto frameBytes = static_cast<std::size_t>(s.format.frameBytes());
    const std::size_t n = std::min(writable, s.pending.size()) / frameBytes * frameBytes;
    if (n == 0 || pa_stream_write(stream_, s.pending.data(), n, nullptr, 0, PA_SEEK_RELATIVE) != 0)
        return;
    s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(n));
}

// The server's room and what is left of the buffer kept beside it, with the loop's lock held.
std::int64_t PulseStream::roomNow() const {
    const std::size_t writable = pa_stream_writable_size(stream_);
    if (writable == static_cast<std::size_t>(-1)) return 0;
    const auto frameBytes = static_cast<std::int64_t>(s_->format.frameBytes());
    const auto kept = static_cast<std::int64_t>(s_->pending.size()) / frameBytes;
    return std::max<std::int64_t>(
        static_cast<std::int64_t>(writable) / frameBytes + s_->keep - kept, 0);
}

// The server asks for sound.
void PulseStream::wanted(pa_stream *, std::size_t, void *self) {
    static_cast<PulseStream *>(self)->feed();
}

std::int64_t PulseStream::heard() const {
    if (!open_) return 0;
    const Stream &s = *s_;
    std::int64_t heard = s.lastHeard.load();
    const Report r = report_.get();
    if (r.valid && !s.gone) {
        // The sink plays on, the time since the report moving the frame heard, whether or not
        // the stream is playing: before its first frame it plays what it held before (the
        // frame is then below 0), and after the stream ran out, the last the stream gave it.
        // A stream that does not play is heard up to what the server has taken of it.
        double frames = r.frames;
        if (!s.corked) frames += static_cast<double>(nowNs() - r.atNs) * 1e-9 * s.format.rate;
        frames = std::min(frames, r.playing ? static_cast<double>(s.written.load()) : r.taken);
        const auto f = static_cast<std::int64_t>(std::floor(frames));
        while (f > heard && !s.lastHeard.compare_exchange_weak(heard, f)) {
        }
        heard = std::max(heard, f);
    }
    return heard == kNothingYet ? 0 : heard;
}

std::int64_t PulseStream::queued() const {
    if (!open_ || s_->gone) return 0;
    return std::max<std::int64_t>(s_->written.load() - heard(), 0);
}

std::int64_t PulseStream::room() const {
    if (!stream_ || s_->gone) return 0;
    Locked lock(loop_);
    return roomNow();
}

std::int64_t PulseStream::startLead() const {
    return open_ ? s_->lead : 0;
}

bool PulseStream::playing() const {
    if (!open_ || s_->gone) return false;
    const Report r = report_.get();
    return !s_->corked && r.valid && r.playing;
}

void PulseStream::setCorked(bool corked) {
    if (!stream_ || s_->gone) return;
    Locked lock(loop_);
    s_->corked = corked;
    if (pa_operation *op = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(op);
    askForTiming(); // where the stream stands now
}

std::optional<double> PulseStream::serverHeard() {
    if (!stream_ || s_->gone) return std::nullopt;
    Locked lock(loop_);
    const std::uint64_t before = s_->reports;
    askForTiming();
    pa_usec_t usec = 0;
    if (!waitFor(
            loop_, [&] { return s_->reports > before; }, [] { return false; }) ||
        pa_stream_get_time(stream_, &usec) != 0)
        return std::nullopt;
    // libpulse's own reading of the fresh report, moved on by the time since it was made.
    double frames = static_cast<double>(usec) * s_->format.rate / PA_USEC_PER_SEC;
    const Report r = report_.get();
    if (r.playing && !s_->corked)
        frames += static_cast<double>(nowNs() - r.atNs) * 1e-9 * s_->format.rate;
    return frames;
}

void PulseStream::lost(const char *why) {
    if (s_->gone || !stream_) return;
    s_->gone = true;
    {
        std::lock_guard f(failureMutex_);
        failure_ = why;
    }
    log::tell({"audio", log::Kind::SoundLost, why});
}

void PulseStream::contextChanged(pa_context *c, void *self) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(c)))
        static_cast<PulseStream *>(self)->lost("the sound server went away");
}

void PulseStream::streamChanged(pa_stream *s, void *self) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(s)))
        static_cast<PulseStream *>(self)->lost("the sound server ended the stream");
}

void PulseStream::streamEvent(pa_stream *s, const char *name, pa_proplist *, void *self) {
    auto *a = static_cast<PulseStream *>(self);
    const bool cork = std::string_view(name) == PA_STREAM_EVENT_REQUEST_CORK;
    if (!cork && std::string_view(name) != PA_STREAM_EVENT_REQUEST_UNCORK) return;
    a->s_->corked = cork;
    if (pa_operation *op = pa_stream_cork(s, cork ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(op);
}

void PulseStream::timingUpdated(pa_stream *s, int success, void *self) {
    auto *a = static_cast<PulseStream *>(self);
    a->s_->asking = false;
    if (const pa_timing_info *t = success ? pa_stream_get_timing_info(s) : nullptr)
        a->noteReport(*t);
}

// The server had nothing left to play. It counts once more sound comes: a stream that has
// not started yet, or that was played to its end before the close, did not run dry.
void PulseStream::ranDry(pa_stream *, void *self) {
    auto *a = static_cast<PulseStream *>(self);
    const Report r = a->report_.get();
    if (r.valid && r.frames > 0) a->s_->dry = true;
}

// A new report every kReportEvery; one asked for that never came is asked for again.
void PulseStream::reportDue(pa_mainloop_api *, pa_time_event *e, const struct timeval *,
                            void *self) {
    auto *a = static_cast<PulseStream *>(self);
    const auto since = Steady::now() - a->s_->askedAt;
    if ((!a->s_->asking && since >= kReportEvery) || since >= 10 * kReportEvery) a->askForTiming();
    pa_context_rttime_restart(a->context_, e, pa_rtclock_now() + kReportUsec);
}

} // namespace host::pulse
