// The PipeWire sound output: a stream on a thread loop of its own, whose graph pulls the
// ring in real time on PipeWire's data thread; every other call takes the loop's lock.
#include <host/log.h>
#include <host/pipewire/pipewire_audio.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/utils/ringbuffer.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace host::pipewire {
namespace {

using Steady = std::chrono::steady_clock;

// The quantum asked for where PIPEWIRE_LATENCY does not ask for one.
constexpr const char *kLatency = "512/48000";
// How long an open waits for the graph's first cycle.
constexpr auto kFirstCycle = std::chrono::seconds(2);

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
        .count();
}

// PipeWire's time reports are on CLOCK_MONOTONIC, which the steady clock is on Linux.
static_assert(std::is_same_v<Steady, std::chrono::steady_clock>);

// Holds the loop's lock for a scope. The loop's thread has it while it runs coreError() and
// stateChanged(), so those do not overlap a locked section; process() runs on the data thread and
// is not kept out by it.
class Locked {
  public:
    explicit Locked(pw_thread_loop *loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
    ~Locked() { pw_thread_loop_unlock(loop_); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

  private:
    pw_thread_loop *loop_;
};

} // namespace

// Frames are numbered from 0 at each open. Between calls, written less handed is what still lies
// in the ring, and written less lastHeard is what queued() starts from. The counters are atomic
// because the data thread and the callers share them without the loop's lock; lastHeard is mutable
// because the const heard() moves it forward.
struct PipewireStream::Stream {
    AudioFormat format;
    pw_stream *stream = nullptr;
    spa_hook listener{};
    spa_ringbuffer ring{};
    std::vector<std::uint8_t> data;       // the ring's bytes, a power of two of them
    std::atomic<std::int64_t> written{0}; // frames taken by write()
    std::atomic<std::int64_t> handed{0};  // of them, frames handed to the graph
    std::atomic<std::int64_t> lead{0};    // 0 until the first cycle
    std::atomic<bool> active{true};
    std::atomic<bool> streaming{false};
    mutable std::atomic<std::int64_t> lastHeard{0};
};

// PipeWire keeps pointers to these hooks and tables, not copies, so they must stay at one address
// for as long as a listener uses them.
struct PipewireStream::Hooks {
    spa_hook core{};
    pw_core_events coreEvents{};
    pw_stream_events streamEvents{};
};

// ---- the cycles -----------------------------------------------------------------------------

void PipewireStream::Cycles::put(const Cycle &c) {
    // Counts the cycles since clear(), beyond kKept too; the remainder picks the slot, so once
    // kKept are stored each new cycle replaces the oldest.
    const std::uint64_t n = count_.load(std::memory_order_relaxed);
    const std::size_t i = (n % kKept) * 4;
    seq_.fetch_add(1, std::memory_order_acq_rel); // odd: being written
    fields_[i].store(c.atNs, std::memory_order_relaxed);
    fields_[i + 1].store(c.from, std::memory_order_relaxed);
    fields_[i + 2].store(c.frames, std::memory_order_relaxed);
    fields_[i + 3].store(c.periodNs, std::memory_order_relaxed);
    count_.store(n + 1, std::memory_order_relaxed);
    seq_.fetch_add(1, std::memory_order_release);
}

// Copies without a lock and starts over if the sequence was odd or has changed meanwhile, so the
// data thread never waits for a reader. The search goes from the newest cycle back to the first
// one already presented at `t`, over at most kKept of them.
bool PipewireStream::Cycles::at(std::int64_t t, Cycle &out) const {
    for (;;) {
        const std::uint32_t before = seq_.load(std::memory_order_acquire);
        const std::uint64_t n = count_.load(std::memory_order_relaxed);
        Cycle c;
        for (std::uint64_t k = n; k > 0 && k + kKept > n; --k) {
            const std::size_t i = ((k - 1) % kKept) * 4;
            c = {fields_[i].load(std::memory_order_relaxed),
                 fields_[i + 1].load(std::memory_order_relaxed),
                 fields_[i + 2].load(std::memory_order_relaxed),
                 fields_[i + 3].load(std::memory_order_relaxed)};
            if (c.atNs <= t) break;
        }
        // Keeps the loads of the fields from moving past the second look at the sequence; without
        // it a half-written cycle could pass as whole.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (before % 2 == 0 && seq_.load(std::memory_order_relaxed) == before) {
            if (n == 0) return false;
            out = c; // when none is presented yet, the oldest kept
            return true;
        }
    }
}

PipewireStream::Cycle PipewireStream::Cycles::last() const {
    Cycle c;
    // No cycle is presented later than this, so the search stops at the newest.
    at(std::numeric_limits<std::int64_t>::max(), c);
    return c;
}

void PipewireStream::Cycles::clear() {
    // The sequence goes odd and then even as in put(), so the two must not run side by side:
    // open() calls this after close() has destroyed the old stream and before the new one exists.
    seq_.fetch_add(1, std::memory_order_acq_rel);
    count_.store(0, std::memory_order_relaxed);
    seq_.fetch_add(1, std::memory_order_release);
}

// ---- the connection -------------------------------------------------------------------------

PipewireStream::PipewireStream(std::string name)
    : name_(std::move(name)), hooks_(std::make_unique<Hooks>()) {
    hooks_->coreEvents.version = PW_VERSION_CORE_EVENTS;
    hooks_->coreEvents.error = [](void *self, std::uint32_t id, int seq, int res,
                                  const char *message) { coreError(self, id, seq, res, message); };
    hooks_->streamEvents.version = PW_VERSION_STREAM_EVENTS;
    hooks_->streamEvents.state_changed = [](void *self, pw_stream_state old, pw_stream_state state,
                                            const char *error) {
        stateChanged(self, old, state, error);
    };
    hooks_->streamEvents.process = &PipewireStream::process;
}

PipewireStream::~PipewireStream() {
    disconnect();
}

void PipewireStream::setFailure(const std::string &why) {
    std::lock_guard lock(failureMutex_);
    failure_ = why;
}

std::string PipewireStream::failure() const {
    std::lock_guard lock(failureMutex_);
    return failure_;
}

bool PipewireStream::available() {
    if (core_ && !gone_) return true;
    // After a loss the old loop, context and core are still allocated; they go as a whole before
    // new ones are made.
    disconnect();
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        // PipeWire's own complaints (no server, among others) stay quiet unless asked for:
        // failure() says what went wrong.
        if (!std::getenv("PIPEWIRE_DEBUG")) pw_log_set_level(SPA_LOG_LEVEL_NONE);
        return true;
    }();
    (void)initialised;
    loop_ = pw_thread_loop_new("ruxintro-sound", nullptr);
    if (!loop_) return setFailure("no thread loop"), false;
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    if (!context_ || pw_thread_loop_start(loop_) < 0) {
        setFailure("no PipeWire context");
        disconnect();
        return false;
    }
    {
        // The loop's thread already runs, so connecting and adding the listener happen under its
        // lock: the thread cannot report on the core before the listener is in place.
        Locked lock(loop_);
        core_ = pw_context_connect(context_, nullptr, 0);
        if (!core_) {
            setFailure(std::strerror(errno));
        } else {
            // The core's listener, through its proxy's own call (pw_core_add_listener is a
            // macro of GNU C).
            pw_proxy_add_object_listener(reinterpret_cast<pw_proxy *>(core_), &hooks_->core,
                                         &hooks_->coreEvents, this);
        }
    }
    // Only now, with the lock released, may disconnect() stop the loop: stopping waits for the
    // loop's thread, which may need the lock to finish.
    if (!core_) {
        disconnect();
        return false;
    }
    gone_ = false;
    return true;
}

void PipewireStream::disconnect() {
    close();
    // Once the thread has stopped, no callback of the loop runs, so the rest needs no lock. The
    // core goes before its context and the context before its loop, as each is built on the next.
    if (loop_) pw_thread_loop_stop(loop_);
    if (core_) {
        spa_hook_remove(&hooks_->core);
        pw_core_disconnect(core_);
    }
    if (context_) pw_context_destroy(context_);
    if (loop_) pw_thread_loop_destroy(loop_);
    // With the pointers null a second call does nothing, as when the destructor follows a failed
    // available().
    core_ = nullptr;
    context_ = nullptr;
    loop_ = nullptr;
}

void PipewireStream::lost(const std::string &why) {
    // One loss can arrive both as a core error and as a state change. Only the first sets the
    // reason and tells it, until available() connects anew and clears gone_.
    if (gone_.exchange(true)) return;
    setFailure(why);
    log::tell({"audio", log::Kind::SoundLost, why});
}

void PipewireStream::coreError(void *self, std::uint32_t id, int, int res, const char *message) {
    auto *a = static_cast<PipewireStream *>(self);
    // A broken pipe on the core is a loss even with no stream open, so that the next available()
    // reconnects. Other errors of the core count only while a stream is open, and errors of other
    // objects are passed over.
    if (id == PW_ID_CORE && res == -EPIPE)
        a->lost("the sound server went away");
    else if (id == PW_ID_CORE && a->s_)
        a->lost(std::string("the sound server: ") + message);
}

void PipewireStream::stateChanged(void *self, int old, int state, const char *error) {
    auto *a = static_cast<PipewireStream *>(self);
    if (!a->s_) return;
    a->s_->streaming = state == PW_STREAM_STATE_STREAMING;
    // Falling to unconnected counts only from a state past connecting, so a stream that never got
    // going is not told as lost sound; open() finds that out by its deadline.
    if (state == PW_STREAM_STATE_ERROR)
        a->lost(std::string("the sound server ended the stream (") + (error ? error : "") + ")");
    else if (state == PW_STREAM_STATE_UNCONNECTED && old != PW_STREAM_STATE_UNCONNECTED &&
             old != PW_STREAM_STATE_CONNECTING)
        a->lost("the sound server ended the stream");
}

// ---- the stream -----------------------------------------------------------------------------

bool PipewireStream::open(const AudioFormat &format) {
    close();
    if (!format.valid() || !available()) return false;
    auto s = std::make_unique<Stream>();
    s->format = format;
    // A second of sound, in a power of two of bytes.
    std::size_t bytes = 1;
    while (bytes < static_cast<std::size_t>(format.rate) * format.frameBytes()) bytes *= 2;
    // The power of two lets process() and write() mask their running indices with size - 1. At
    // 48000 Hz with two channels of 16 bits, a second is 192000 bytes and the ring gets 262144.
    s->data.assign(bytes, 0);
    spa_ringbuffer_init(&s->ring);
    cycles_.clear();
    {
        Locked lock(loop_);
        // In place before the listener is added and the stream connected, since stateChanged() and
        // process() both reach the stream through s_.
        s_ = std::move(s);
        pw_properties *props = pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE,
            "Game", PW_KEY_APP_NAME, name_.c_str(), PW_KEY_NODE_NAME, name_.c_str(), nullptr);
        if (!std::getenv("PIPEWIRE_LATENCY"))
            pw_properties_set(props, PW_KEY_NODE_LATENCY, kLatency);
        s_->stream = pw_stream_new(core_, name_.c_str(), props);
        if (!s_->stream) {
            setFailure("no stream");
            s_.reset();
            return false;
        }
        pw_stream_add_listener(s_->stream, &s_->listener, &hooks_->streamEvents, this);
        std::uint8_t buffer[1024];
        spa_pod_builder b{};
        spa_pod_builder_init(&b, buffer, sizeof buffer);
        spa_audio_info_raw info{};
        info.format = format.sampleBytes == 1 ? SPA_AUDIO_FORMAT_U8 : SPA_AUDIO_FORMAT_S16_LE;
        info.rate = static_cast<std::uint32_t>(format.rate);
        info.channels = static_cast<std::uint32_t>(format.channels);
        if (format.channels == 2) {
            info.position[0] = SPA_AUDIO_CHANNEL_FL;
            info.position[1] = SPA_AUDIO_CHANNEL_FR;
        } else {
            info.position[0] = SPA_AUDIO_CHANNEL_MONO;
        }
        const spa_pod *params[] = {spa_format_audio_raw_build(&b, SPA_PARAM_EnumFormat, &info)};
        // RT_PROCESS has process() called straight on the data thread, outside the loop's lock,
        // and MAP_BUFFERS gives it buffers mapped into memory to fill.
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        if (pw_stream_connect(s_->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
            setFailure("the server refused the stream");
            pw_stream_destroy(s_->stream);
            s_.reset();
            return false;
        }
    }
    // The first cycle tells the delay to the device, and with it the lead.
    const auto deadline = Steady::now() + kFirstCycle;
    // Waited for without the lock, so that the loop's thread can still report a state change or a
    // loss, which ends the wait early. Nothing is written yet, so the cycles run meanwhile hand
    // over silence.
    while (s_->lead == 0 && !gone_ && Steady::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s_->lead == 0) {
        // After a loss, lost() has already set the more exact reason.
        if (!gone_) setFailure("the server's graph did not run the stream");
        close();
        return false;
    }
    return true;
}

void PipewireStream::close() {
    if (!s_ || !loop_) return;
    {
        Locked lock(loop_);
        if (s_->stream) {
            // The listener goes first: destroying a running stream also unconnects it, and
            // stateChanged() would tell that as lost sound.
            spa_hook_remove(&s_->listener);
            pw_stream_destroy(s_->stream);
        }
    }
    // No cycle runs once the stream is destroyed.
    s_.reset();
}

// Runs on PipeWire's data thread, once a cycle of the graph.
void PipewireStream::process(void *self) {
    auto *a = static_cast<PipewireStream *>(self);
    Stream &s = *a->s_;
    pw_buffer *b = pw_stream_dequeue_buffer(s.stream);
    if (!b) return;
    spa_data &d = b->buffer->datas[0];
    // A dequeued buffer has to go back even unfilled, or the stream would run out of them.
    if (!d.data) {
        pw_stream_queue_buffer(s.stream, b);
        return;
    }
    const auto stride = static_cast<std::uint32_t>(s.format.frameBytes());
    std::uint32_t want = d.maxsize / stride;
    // A request of 0 means the graph suggests nothing, and the whole buffer is filled. With frames
    // of 4 bytes, a maxsize of 8192 holds 2048 frames, and a request for 512 brings want down to
    // 512.
    if (b->requested)
        want = std::min<std::uint32_t>(want, static_cast<std::uint32_t>(b->requested));
    // The number of the first frame handed in this cycle: handed counts written frames only, not
    // the silence added after them.
    const std::int64_t before = s.handed.load(std::memory_order_relaxed);
    std::uint32_t index = 0;
    const std::int32_t held = spa_ringbuffer_get_read_index(&s.ring, &index);
    const auto size = static_cast<std::uint32_t>(s.data.size());
    std::uint32_t have = 0;
    // While inactive, have stays 0: the buffer is all silence and the ring keeps its frames for
    // later.
    if (s.active) {
        have = std::min(want, static_cast<std::uint32_t>(std::max(held, 0)) / stride);
        spa_ringbuffer_read_data(&s.ring, s.data.data(), size, index & (size - 1), d.data,
                                 have * stride);
        spa_ringbuffer_read_update(&s.ring, index + have * stride);
    }
    // Silence for what was not written in time.
    std::memset(static_cast<std::uint8_t *>(d.data) + have * stride,
                s.format.sampleBytes == 1 ? 0x80 : 0, (want - have) * stride);
    d.chunk->offset = 0;
    d.chunk->stride = static_cast<std::int32_t>(stride);
    // The full size even when part of it is silence, so the graph gets all it asked for when the
    // writer is late.
    d.chunk->size = want * stride;
    b->size = want;
    pw_stream_queue_buffer(s.stream, b);
    s.handed.store(before + have, std::memory_order_relaxed);

    // This cycle's first frame of the device's is the frame the resampler still holds
    // (`buffered`) before the first frame handed now, presented the delay after the cycle.
    pw_time t{};
    // Without a time report the cycle is not recorded and the lead stays as it was, so a waiting
    // open() waits on for a later cycle.
    if (pw_stream_get_time_n(s.stream, &t, sizeof t) < 0 || t.rate.denom == 0) return;
    const double second = static_cast<double>(t.rate.num) / t.rate.denom; // of a tick
    const double delay = static_cast<double>(t.delay) * second;
    const std::int64_t held2 = static_cast<std::int64_t>(t.buffered);
    // With 10000 frames handed before, 32 still buffered and 512 handed now, the cycle starts at
    // frame 9968 and has 544 frames. At 48000 Hz a want of 512 makes its period 10666666 ns.
    a->cycles_.put({t.now + static_cast<std::int64_t>(delay * 1e9), before - held2,
                    static_cast<std::int64_t>(have) + held2,
                    static_cast<std::int64_t>(static_cast<double>(want) / s.format.rate * 1e9)});
    // The lead, anew each cycle, as the graph may change: the delay to the device and what
    // the resampler holds, two cycles, and the writer's margin.
    const double rate = s.format.rate;
    // With a delay of 1024 frames, nothing buffered and a want of 512, this is 1024 + 0 + 1024 =
    // 2048 frames, plus the margin.
    s.lead.store(static_cast<std::int64_t>(std::ceil(delay * rate)) + held2 + 2 * want +
                     static_cast<std::int64_t>(kWriterMargin * rate),
                 std::memory_order_relaxed);
}

// Takes what fits and returns that count, which may be less than `frames` or 0; the caller keeps
// the rest. room() is the usual limit, holding the sound near the lead, and the ring's free bytes
// are the hard one.
std::size_t PipewireStream::write(const void *data, std::size_t frames) {
    if (!s_ || gone_ || frames == 0) return 0;
    Stream &s = *s_;
    const auto stride = static_cast<std::size_t>(s.format.frameBytes());
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(room(), 0, static_cast<std::int64_t>(frames)));
    std::uint32_t index = 0;
    const std::int32_t filled = spa_ringbuffer_get_write_index(&s.ring, &index);
    const auto size = static_cast<std::uint32_t>(s.data.size());
    const std::size_t free = size - static_cast<std::uint32_t>(std::max(filled, 0));
    const std::size_t take = std::min(n, free / stride);
    // The index runs on without being reset and only its low bits are the place in the ring; the
    // copy goes round the end where it has to.
    spa_ringbuffer_write_data(&s.ring, s.data.data(), size, index & (size - 1), data,
                              static_cast<std::uint32_t>(take * stride));
    spa_ringbuffer_write_update(&s.ring, index + static_cast<std::uint32_t>(take * stride));
    // Raised after the ring's index, so a cycle in between can hand over frames not yet counted
    // here; heard() therefore limits itself to written as well as to handed.
    s.written += static_cast<std::int64_t>(take);
    return take;
}

std::int64_t PipewireStream::heard() const {
    if (!s_) return 0;
    const Stream &s = *s_;
    std::int64_t heard = s.lastHeard.load();
    Cycle c;
    if (gone_ || !cycles_.at(nowNs(), c)) return heard;
    // A cycle still to be presented gives 0 here, not a negative time. For a cycle from frame
    // 9968, 5 ms at 48000 Hz are 240 frames, so frame 10208 is being heard.
    const double since = std::max<double>(static_cast<double>(nowNs() - c.atNs), 0) * 1e-9;
    const auto moved = static_cast<std::int64_t>(since * s.format.rate);
    std::int64_t f = c.from + std::min(moved, c.frames);
    f = std::min({f, s.handed.load(std::memory_order_relaxed), s.written.load()});
    // Callers may race here: a failed exchange loads the newer value into `heard`, and the loop
    // ends once that is no smaller than f. So the position never goes back, even when a new
    // cycle's delay would put it earlier.
    while (f > heard && !s.lastHeard.compare_exchange_weak(heard, f)) {
    }
    return std::max(heard, f);
}

std::int64_t PipewireStream::queued() const {
    if (!s_ || gone_) return 0;
    // Counts the frames in the ring and also those handed to the graph but not heard yet.
    return std::max<std::int64_t>(s_->written.load() - heard(), 0);
}

std::int64_t PipewireStream::room() const {
    if (!s_ || gone_) return 0;
    // A tenth of a second over the lead. At 48000 Hz with a lead of 2048 frames that is 6848; with
    // 3000 queued there is room for 3848.
    const std::int64_t capacity = startLead() + s_->format.rate / 10;
    return std::max<std::int64_t>(capacity - queued(), 0);
}

bool PipewireStream::playing() const {
    if (!s_ || gone_ || !s_->streaming || !s_->active) return false;
    const Cycle c = cycles_.last();
    // The last cycle took written sound and was no longer than two cycles ago.
    return c.frames > 0 && nowNs() - c.atNs < 3 * std::max<std::int64_t>(c.periodNs, 1);
}

std::int64_t PipewireStream::startLead() const {
    return s_ ? s_->lead.load() : 0;
}

void PipewireStream::setActive(bool active) {
    if (!s_ || !loop_) return;
    Locked lock(loop_);
    // Set before the stream is told, so a cycle that still runs during a pause takes nothing from
    // the ring.
    s_->active = active;
    pw_stream_set_active(s_->stream, active);
}

} // namespace host::pipewire
