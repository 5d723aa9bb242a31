// av_flash COUNT PERIOD_MS: bench/av's calibration source. The whole X screen turns white as
// each click is heard from the PulseAudio server, so that a recording of screen and sound
// shows the recorder's own offset between the two.
#include <X11/Xlib.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kClickSamples = 48;   // 1 ms at full scale
constexpr double kFirstClick = 1.0; // seconds of silence before the first click
constexpr double kFlashSeconds = 0.15;
constexpr double kSettleSeconds = 0.25; // of answers on a click's time: more than a cycle

struct Source {
    std::int64_t written = 0; // samples handed to the server so far
    std::int64_t first = 0, period = 0;
    int count = 0;
    bool ready = false, failed = false;
};

bool inClick(const Source &s, std::int64_t i) {
    if (i < s.first) return false;
    std::int64_t k = (i - s.first) / s.period;
    return k < s.count && (i - s.first) % s.period < kClickSamples;
}

void onWrite(pa_stream *stream, std::size_t bytes, void *user) {
    auto &s = *static_cast<Source *>(user);
    std::vector<std::int16_t> buf(bytes / sizeof(std::int16_t));
    for (auto &v : buf) v = inClick(s, s.written++) ? 30000 : 0;
    pa_stream_write(stream, buf.data(), buf.size() * sizeof(std::int16_t), nullptr, 0,
                    PA_SEEK_RELATIVE);
}

void onStreamState(pa_stream *stream, void *user) {
    auto &s = *static_cast<Source *>(user);
    pa_stream_state_t st = pa_stream_get_state(stream);
    if (st == PA_STREAM_READY) s.ready = true;
    if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) s.failed = true;
}

void onTiming(pa_stream *, int, void *user) {
    *static_cast<bool *>(user) = true;
}

void onContextState(pa_context *c, void *user) {
    auto &s = *static_cast<Source *>(user);
    if (pa_context_get_state(c) == PA_CONTEXT_FAILED) s.failed = true;
}

double wallNow() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void sleepUntil(double wall) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(wall);
    ts.tv_nsec = static_cast<long>((wall - static_cast<double>(ts.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

void fill(Display *d, Window w, GC gc, unsigned long colour, int width, int height) {
    XSetForeground(d, gc, colour);
    XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(d, False);
}

} // namespace

int main(int argc, char **argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 10;
    double period = argc > 2 ? std::atof(argv[2]) / 1000.0 : 0.5;
    if (argc > 3 || count < 1 || period < 2 * kFlashSeconds) {
        std::fprintf(stderr, "usage: av_flash [COUNT [PERIOD_MS]]  (PERIOD_MS 300 or more)\n");
        return 2;
    }

    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "av_flash: no X display\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = BlackPixel(d, screen);
    Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XSelectInput(d, w, ExposureMask);
    XMapRaised(d, w);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose) break;
    }
    GC gc = XCreateGC(d, w, 0, nullptr);
    fill(d, w, gc, BlackPixel(d, screen), width, height);

    Source src;
    src.first = static_cast<std::int64_t>(kFirstClick * kRate);
    src.period = static_cast<std::int64_t>(period * kRate);
    src.count = count;

    pa_threaded_mainloop *loop = pa_threaded_mainloop_new();
    pa_context *ctx = pa_context_new(pa_threaded_mainloop_get_api(loop), "av_flash");
    pa_context_set_state_callback(ctx, onContextState, &src);
    pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 1};
    pa_threaded_mainloop_lock(loop);
    pa_threaded_mainloop_start(loop);
    pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    while (pa_context_get_state(ctx) != PA_CONTEXT_READY && !src.failed) {
        pa_threaded_mainloop_unlock(loop);
        usleep(1000);
        pa_threaded_mainloop_lock(loop);
    }
    if (src.failed) {
        pa_threaded_mainloop_unlock(loop);
        std::fprintf(stderr, "av_flash: cannot reach the sound server\n");
        return 1;
    }
    pa_stream *stream = pa_stream_new(ctx, "clicks", &sampleFormat, nullptr);
    pa_stream_set_state_callback(stream, onStreamState, &src);
    pa_stream_set_write_callback(stream, onWrite, &src);
    // A short buffer, so that the server's playback time is known to within a few ms.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(20000, &sampleFormat));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(5000, &sampleFormat));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    pa_threaded_mainloop_unlock(loop);

    // The wall-clock time at which stream sample `sample` is heard, from a fresh report of the
    // server's: when it made the report, the sink had taken the stream up to read_index, which
    // it plays sink_usec later. 0 when there is no report.
    auto heardAt = [&](std::int64_t sample) -> double {
        bool done = false;
        pa_threaded_mainloop_lock(loop);
        pa_operation *op =
            src.ready ? pa_stream_update_timing_info(stream, onTiming, &done) : nullptr;
        pa_threaded_mainloop_unlock(loop);
        if (!op) return 0;
        for (int i = 0; i < 1000; ++i) {
            pa_threaded_mainloop_lock(loop);
            bool finished = done || src.failed;
            pa_threaded_mainloop_unlock(loop);
            if (finished) break;
            usleep(100);
        }
        pa_threaded_mainloop_lock(loop);
        pa_operation_unref(op);
        const pa_timing_info *ti = done ? pa_stream_get_timing_info(stream) : nullptr;
        double at = 0;
        if (ti && !ti->read_index_corrupt && ti->playing) {
            double snap = static_cast<double>(ti->timestamp.tv_sec) + ti->timestamp.tv_usec * 1e-6;
            double taken = static_cast<double>(ti->read_index) / sizeof(std::int16_t);
            at = snap + ti->sink_usec * 1e-6 + (static_cast<double>(sample) - taken) / kRate;
        }
        pa_threaded_mainloop_unlock(loop);
        return at;
    };

    // One line per click: when it was due to be heard, when the window turned white (before
    // and after the request reached the server), and how far apart the server's answers on
    // its due time were.
    std::printf("click\theard\twall_before\twall_after\tspread\n");
    int status = 0;
    for (int k = 0; k < count && status == 0; ++k) {
        const std::int64_t sample = src.first + k * src.period;
        double due = 0;
        // Ask until the click is less than 0.4 s away.
        for (int tries = 0; tries < 10000 && status == 0; ++tries) {
            due = heardAt(sample);
            if (src.failed) status = 1;
            if (due != 0 && due - wallNow() < 0.4) break;
            double wait = due != 0 ? due - wallNow() - 0.4 : 0.01;
            usleep(static_cast<useconds_t>((wait > 0 ? wait : 0) * 1e6) + 1000);
        }
        if (status != 0 || due == 0) {
            std::fprintf(stderr, "av_flash: no timing from the sound server\n");
            status = 1;
            break;
        }
        // Then the latest of the answers over a while longer than any cycle of the server's.
        // A server that takes a whole cycle's samples at its start (PipeWire takes a quantum,
        // up to 170 ms) reports them taken while they are still being played: an answer made
        // early in a cycle says the click comes up to a cycle too soon, one made just before
        // the next cycle says it truly. PulseAudio's answers agree to a fraction of a ms.
        double earliest = due;
        const double settled = wallNow() + kSettleSeconds;
        while (wallNow() < std::min(settled, due - 0.02)) {
            if (double again = heardAt(sample)) {
                due = std::max(due, again);
                earliest = std::min(earliest, again);
            }
            usleep(1000);
        }
        sleepUntil(due);
        double before = wallNow();
        fill(d, w, gc, WhitePixel(d, screen), width, height);
        double after = wallNow();
        std::printf("%d\t%.6f\t%.6f\t%.6f\t%.6f\n", k, due, before, after, due - earliest);
        std::fflush(stdout);
        usleep(static_cast<useconds_t>(kFlashSeconds * 1e6));
        fill(d, w, gc, BlackPixel(d, screen), width, height);
    }
    usleep(300000);
    pa_threaded_mainloop_stop(loop);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    pa_context_disconnect(ctx);
    pa_context_unref(ctx);
    pa_threaded_mainloop_free(loop);
    XCloseDisplay(d);
    return status;
}
