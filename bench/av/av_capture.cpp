// av_capture SOUND TIMES: bench/av's recorder of the null sink's monitor under PipeWire. It
// writes what the default sink plays as 16-bit stereo at 48 kHz to SOUND (raw), and to TIMES
// one line per cycle of the graph: the index of the cycle's first frame in SOUND, its frames,
// and the wall-clock time (CLOCK_REALTIME, s) at which the sink took that frame, with the
// stream's delay and the graph's clock in its ticks. Until SIGINT or SIGTERM; "recording" on
// standard error once the first cycle is in.
//
// ffmpeg's PulseAudio input stamps each read with the wall clock less a smoothed latency,
// which at PipeWire's larger quanta (up to 170 ms) wanders by tens of ms for seconds; the
// graph's own time of each cycle does not. It asks for no latency of its own, so the graph
// runs at the quantum ruxintro asks for.
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRate = 48000, kChannels = 2;

struct Recorder {
    pw_main_loop *loop = nullptr;
    pw_stream *stream = nullptr;
    std::FILE *sound = nullptr, *times = nullptr;
    std::int64_t frames = 0; // written to SOUND so far
    bool told = false, failed = false;
};

std::int64_t nanos(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void onProcess(void *user) {
    auto &r = *static_cast<Recorder *>(user);
    pw_buffer *b = pw_stream_dequeue_buffer(r.stream);
    if (!b) return;
    spa_data &d = b->buffer->datas[0];
    const std::uint32_t size = d.chunk ? d.chunk->size : 0;
    const std::uint32_t offset = d.chunk ? d.chunk->offset % (d.maxsize ? d.maxsize : 1) : 0;
    const std::uint32_t n = d.data ? size / (2 * kChannels) : 0;
    pw_time t{};
    pw_stream_get_time_n(r.stream, &t, sizeof t);
    // The monitor's frames of a cycle are those the sink took in the cycle before (the sink,
    // the graph's driver, runs last in its cycle): their time is a cycle earlier. The graph's
    // times are CLOCK_MONOTONIC, the screen's stamps the wall clock.
    const std::int64_t cycle = t.rate.denom ? static_cast<std::int64_t>(n) * 1000000000 / kRate : 0;
    const std::int64_t wall = nanos(CLOCK_REALTIME) - nanos(CLOCK_MONOTONIC) + t.now - cycle;
    if (n > 0) {
        std::fwrite(static_cast<const std::uint8_t *>(d.data) + offset, 2 * kChannels, n, r.sound);
        const double tick = t.rate.denom ? static_cast<double>(t.rate.num) / t.rate.denom : 0;
        std::fprintf(r.times, "%lld\t%u\t%.9f\t%.9f\t%llu\n", static_cast<long long>(r.frames), n,
                     static_cast<double>(wall) * 1e-9, static_cast<double>(t.delay) * tick,
                     static_cast<unsigned long long>(t.ticks));
        r.frames += n;
        if (!r.told) {
            std::fflush(r.sound);
            std::fflush(r.times);
            std::fprintf(stderr, "recording\n");
            r.told = true;
        }
    }
    pw_stream_queue_buffer(r.stream, b);
}

void onState(void *user, pw_stream_state, pw_stream_state state, const char *error) {
    auto &r = *static_cast<Recorder *>(user);
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        std::fprintf(stderr, "av_capture: the stream ended%s%s\n", error ? ": " : "",
                     error ? error : "");
        r.failed = true;
        pw_main_loop_quit(r.loop);
    }
}

void onSignal(void *user, int) {
    pw_main_loop_quit(static_cast<Recorder *>(user)->loop);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: av_capture SOUND TIMES\n");
        return 2;
    }
    Recorder r;
    r.sound = std::fopen(argv[1], "wb");
    r.times = std::fopen(argv[2], "w");
    if (!r.sound || !r.times) {
        std::fprintf(stderr, "av_capture: cannot write %s\n", !r.sound ? argv[1] : argv[2]);
        return 1;
    }
    std::fprintf(r.times, "frame\tframes\twall\tdelay\tticks\n");
    pw_init(&argc, &argv);
    r.loop = pw_main_loop_new(nullptr);
    pw_loop *l = pw_main_loop_get_loop(r.loop);
    pw_loop_add_signal(l, SIGINT, onSignal, &r);
    pw_loop_add_signal(l, SIGTERM, onSignal, &r);
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = onState;
        e.process = onProcess;
        return e;
    }();
    // The monitor of the default sink: what it plays.
    pw_properties *props = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
        "Production", PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_NODE_NAME, "av_capture", nullptr);
    r.stream = pw_stream_new_simple(l, "av_capture", props, &events, &r);
    std::uint8_t buffer[1024];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, buffer, sizeof buffer);
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_S16_LE;
    info.rate = kRate;
    info.channels = kChannels;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    const spa_pod *params[] = {spa_format_audio_raw_build(&b, SPA_PARAM_EnumFormat, &info)};
    const auto flags =
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
    if (!r.stream ||
        pw_stream_connect(r.stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, params, 1) < 0) {
        std::fprintf(stderr, "av_capture: the server refused the stream\n");
        return 1;
    }
    pw_main_loop_run(r.loop);
    pw_stream_destroy(r.stream);
    pw_main_loop_destroy(r.loop);
    pw_deinit();
    const bool closed = std::fclose(r.sound) == 0 && std::fclose(r.times) == 0;
    return r.failed ? 1 : closed ? 0 : 1;
}
