#!/bin/sh
# run.sh BUILD [options]: ruxintro's pictures and sound as a user meets them. The show plays
# under a private Xvfb and sound server (PulseAudio, or PipeWire with its PulseAudio service)
# with a null sink; one ffmpeg records the screen and the sink's monitor; analyse.py finds
# every recorded picture among ruxrender's headless ones and times each against its sound.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

usage() {
    cat <<EOF
usage: run.sh BUILD [options] | run.sh --ready
Each condition is a server, a load and a buffer; every one of the cross product runs.
  --servers LIST       of pulseaudio, pipewire (default: both)
                         pulseaudio  tools/pulse-server; ruxintro reaches it by PULSE_SERVER
                         pipewire    tools/pipewire-server; ruxintro reaches it (natively) by
                                     XDG_RUNTIME_DIR, the recorder by its PulseAudio service
  --loads LIST         of idle, load (default: both)
                         idle    an idle machine
                         load    every core busy (stress-ng --cpu \$(nproc)) through the show
  --buffers LIST       ms of sound buffered for ruxintro, e.g. 20,60,200 (default: 60), or
                       default (ruxintro's own): PULSE_LATENCY_MSEC=B for PulseAudio,
                       PIPEWIRE_LATENCY=B*48/48000 for PipeWire (which rounds it to a power of 2)
  --runs N             runs of each condition (default 1)
  --seconds S          a key after S seconds of show ends it (default 40, past the credits;
                       0: the whole show, about 93 s)
  --audio OUTPUT       run ruxintro with RUXINTRO_AUDIO=OUTPUT (pipewire, pulse or sdl)
  --sdl-audio DRIVER   run ruxintro with SDL_AUDIODRIVER=DRIVER (SDL's output; dummy: no
                       sound, and only the pictures and the fade are measured)
  --calibrate          measure only the recorder's own offset between picture and sound
  --calibration MS     take MS as that offset instead of measuring it on each server
  --keep DIR           keep the recordings, logs, figures and unidentified pictures in DIR
--ready: exits 0 when every program it needs is installed, else names the missing packages.
Exit status: 0 when every goal is met, 1 when one is missed or a run fails, 2 for a wrong
option or a set-up that cannot run.
EOF
    exit "$1"
}

# The Debian packages of the programs it runs (make bench-deps installs them).
missing_packages() {
    for c in Xvfb:xvfb ffmpeg:ffmpeg ffprobe:ffmpeg pulseaudio:pulseaudio pactl:pulseaudio-utils \
        xdotool:xdotool stress-ng:stress-ng pipewire:pipewire-bin pw-profiler:pipewire-bin \
        wireplumber:wireplumber pipewire-pulse:pipewire-pulse dbus-daemon:dbus-daemon; do
        command -v "${c%%:*}" >/dev/null 2>&1 || echo "${c#*:}"
    done
    for m in numpy scipy; do
        /usr/bin/python3 -c "import $m" 2>/dev/null || echo "python3-$m"
    done
}

[ $# -ge 1 ] || usage 2
case $1 in
-h | --help) usage 0 ;;
--ready)
    missing=$(missing_packages | sort -u | tr '\n' ' ')
    [ -z "$missing" ] && exit 0
    echo "missing ${missing% } (make bench-deps installs them)"
    exit 1
    ;;
esac
build=$(cd "$1" 2>/dev/null && pwd) || {
    echo "run.sh: no build folder $1" >&2
    exit 2
}
shift
runs=1 servers=pulseaudio,pipewire loads=idle,load buffers=60 seconds=40 audio='' sdl_audio=''
only_calibrate=no calibration='' keep=''
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=${2:-} && shift ;;
    --servers) servers=${2:-} && shift ;;
    --loads) loads=${2:-} && shift ;;
    --buffers) buffers=${2:-} && shift ;;
    --seconds) seconds=${2:-} && shift ;;
    --audio) audio=${2:-} && shift ;;
    --sdl-audio) sdl_audio=${2:-} && shift ;;
    --calibrate) only_calibrate=yes ;;
    --calibration) calibration=${2:-} && shift ;;
    --keep) keep=${2:-} && shift ;;
    -h | --help) usage 0 ;;
    *) usage 2 ;;
    esac
    shift
done
case $runs in '' | *[!0-9]* | 0) usage 2 ;; esac
case $seconds in '' | *[!0-9]*) usage 2 ;; esac
case $audio in '' | pipewire | pulse | sdl) ;; *) usage 2 ;; esac
case $calibration in '' | *[!0-9.+-]*) [ -z "$calibration" ] || usage 2 ;; esac
servers=$(echo "$servers" | tr , ' ') loads=$(echo "$loads" | tr , ' ')
buffers=$(echo "$buffers" | tr , ' ')
[ -n "$servers" ] && [ -n "$loads" ] && [ -n "$buffers" ] || usage 2
for s in $servers; do case $s in pulseaudio | pipewire) ;; *) usage 2 ;; esac; done
for l in $loads; do case $l in idle | load) ;; *) usage 2 ;; esac; done
for b in $buffers; do case $b in default) ;; '' | *[!0-9]* | 0) usage 2 ;; esac; done

# How the sound goes out, which sets the goals: through a sound server, through SDL's
# output, or, with SDL's dummy driver, nowhere.
sound=server
[ "$audio" = sdl ] || [ -n "$sdl_audio" ] && sound=sdl
[ "$sdl_audio" = dummy ] && sound=none

intro=$build/intro/ruxintro render=$build/tools/ruxrender/ruxrender flash=$build/bench/av/av_flash
scaler=$build/bench/av/av_reference floor=$build/bench/platform/window_floor
capture=$build/bench/av/av_capture
for p in "$intro" "$render" "$scaler" $(echo "$servers" | grep -q pipewire && echo "$capture"); do
    [ -x "$p" ] || { echo "run.sh: $p is not built" >&2; exit 2; }
done
missing=$(missing_packages | sort -u | tr '\n' ' ')
[ -z "$missing" ] || { echo "run.sh: missing ${missing% } (make bench-deps installs them)" >&2; exit 2; }
py=/usr/bin/python3
analyse="$py $here/analyse.py"
# The recorder's video filter: the reference's pictures go through the same one.
filter='scale=320:200:flags=neighbor,format=gray'

# Every scratch file lives in one folder, in the build tree unless the sound servers' socket
# paths would be too long there.
mkdir -p "$build/bench" && scratch=$(mktemp -d "$build/bench/av-run.XXXXXX") || exit 2
if [ ${#scratch} -gt 70 ]; then
    rmdir "$scratch"
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/rux-av.XXXXXX") || exit 2
fi

xvfb='' recorder='' capturer='' intro_pid='' stress='' sampler='' flasher='' pause_pid='' server=''
stop_pid() { # PID [SIGNAL]: ends one process of ours and waits for it
    [ -n "$1" ] || return 0
    kill -"${2:-TERM}" "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
# A sleep that a signal cuts short: the shell runs its traps only between commands.
pause() {
    sleep "$1" &
    pause_pid=$!
    wait $pause_pid
    pause_pid=
}
stop_server() {
    case $server in
    pulseaudio) "$root/tools/pulse-server" stop "$scratch/pulseaudio" 2>/dev/null ;;
    pipewire) "$root/tools/pipewire-server" stop "$scratch/pipewire" 2>/dev/null ;;
    esac
    server=
}
cleanup() {
    stop_pid "$pause_pid"
    stop_pid "$flasher"
    stop_pid "$intro_pid"
    stop_pid "$sampler"
    stop_pid "$recorder" INT
    stop_pid "$capturer" INT
    stop_pid "$stress"
    stop_server
    stop_pid "$xvfb"
    if [ -n "$keep" ]; then
        mkdir -p "$keep" && cp -r "$scratch"/*.json "$scratch"/*.nut "$scratch"/*.log \
            "$scratch"/*.sound "$scratch"/*.times "$scratch"/*.start "$scratch"/*.pictures \
            "$keep"/ 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The X display: the first free one from :80, as bench/platform/window_cpu.sh picks it, the
# screen the window's size, so that the window covers it.
n=80
while :; do
    while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 960x720x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    i=0
    until DISPLAY=:$n xdotool getdisplaygeometry >/dev/null 2>&1; do
        i=$((i + 1))
        kill -0 $xvfb 2>/dev/null && [ $i -lt 50 ] || break
        sleep 0.1
    done
    DISPLAY=:$n xdotool getdisplaygeometry >/dev/null 2>&1 && break
    stop_pid "$xvfb"
    xvfb=
    n=$((n + 1))
    [ $n -lt 180 ] || { echo "run.sh: no X display could be started" >&2; exit 2; }
done
export DISPLAY=:$n
# Without a PipeWire server of ours, none of the machine's: an empty runtime folder.
mkdir -m 700 "$scratch/no-pipewire"

# start_server SERVER: starts it; `pulse` becomes the PULSE_SERVER that reaches it (PipeWire's
# PulseAudio service for pipewire), `xdg` the XDG_RUNTIME_DIR of its clients, `server_pids`
# its processes.
start_server() {
    server=$1
    case $1 in
    pulseaudio)
        pulse=$("$root/tools/pulse-server" start "$scratch/pulseaudio" 48000) || return 1
        xdg=$scratch/no-pipewire
        server_pids=$(cat "$scratch/pulseaudio/pid")
        ;;
    pipewire)
        xdg=$("$root/tools/pipewire-server" start "$scratch/pipewire" 48000) || return 1
        pulse=unix:$xdg/pulse/native
        server_pids=$(cat "$scratch/pipewire"/*.pid | tr '\n' ' ')
        ;;
    esac
}

# The recorder and the display keep their pace under load: they are the instrument.
boost=
[ "$(id -u)" -eq 0 ] && boost="nice -n -20"
[ -n "$boost" ] && renice -n -20 -p $xvfb >/dev/null

# record FILE: one ffmpeg for the screen (200 a second, cut to the picture's 320 x 200, grey,
# lossless) stamped by the wall clock (-copyts keeps the stamps), and the null sink's monitor.
# Under PulseAudio the same ffmpeg records the monitor, its small fragments holding the sink's
# own latency at about 5 ms. Under PipeWire they would hold the graph's quantum at 256 frames
# whatever ruxintro asks for, and with larger ones ffmpeg's stamps wander by tens of ms: there
# av_capture records it (FILE.sound, FILE.times), each cycle stamped with the graph's time,
# asking for no quantum of its own.
record() {
    if [ "$server" = pipewire ]; then
        sound_in=
        XDG_RUNTIME_DIR=$xdg $boost "$capture" "$1.sound" "$1.times" 2>"$1.capture.log" &
        capturer=$!
    else
        sound_in="-thread_queue_size 2048 -f pulse -fragment_size 1024 -i rux_null.monitor"
    fi
    # shellcheck disable=SC2086
    PULSE_SERVER=$pulse $boost ffmpeg -nostdin -hide_banner -loglevel warning -copyts \
        -thread_queue_size 2048 -f x11grab -draw_mouse 0 -framerate 200 -video_size 960x720 \
        -i "$DISPLAY.0+0,0" $sound_in -map 0:v ${sound_in:+-map 1:a -c:a pcm_s16le} \
        -vf "$filter" -c:v ffv1 -fps_mode passthrough -progress "$1.progress" -y "$1" \
        >"$1.log" 2>&1 &
    recorder=$!
    # Recording once ffmpeg writes its streams, which it starts when its inputs deliver, and
    # av_capture has its first cycle.
    i=0
    until grep -q '^out_time_us=[1-9]' "$1.progress" 2>/dev/null &&
        { [ -z "$capturer" ] || grep -q recording "$1.capture.log"; }; do
        i=$((i + 1))
        if ! kill -0 $recorder 2>/dev/null || [ $i -gt 100 ] ||
            { [ -n "$capturer" ] && ! kill -0 "$capturer" 2>/dev/null; }; then
            cat "$1.log" "$1.capture.log" >&2 2>/dev/null
            echo "run.sh: the recorder did not start" >&2
            exit 2
        fi
        sleep 0.1
    done
    pause 1
}
stop_recording() {
    sleep 0.5
    stop_pid "$recorder" INT
    stop_pid "$capturer" INT
    recorder='' capturer=''
}
# The recording's sound files for analyse.py, when av_capture made them.
sound_files() {
    [ "$server" = pipewire ] && echo "--sound-files $1.sound $1.times"
}

now() { date +%s.%N; }

# How busy the machine's cores are, in %, over one second: other work on the machine shows
# here, and under load the stress.
machine_busy() {
    a=$(awk '/^cpu / { print $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9, $5 + $6 }' /proc/stat)
    sleep 1
    b=$(awk '/^cpu / { print $2 + $3 + $4 + $5 + $6 + $7 + $8 + $9, $5 + $6 }' /proc/stat)
    echo "$a $b" | awk '{ printf "%.0f", ($3 > $1) ? 100 * (1 - ($4 - $2) / ($3 - $1)) : 0 }'
}

# Waits up to a minute for other work on the machine to end; prints how busy it was last.
quiet_machine() {
    busy=$(machine_busy)
    if [ "$busy" -gt 15 ]; then
        echo "  (the machine is $busy % busy; waiting up to 60 s for it to quiet down)" >&2
        i=0
        while [ "$busy" -gt 15 ] && [ $i -lt 12 ]; do
            pause 4
            busy=$(machine_busy)
            i=$((i + 1))
        done
    fi
    echo "$busy"
}

# The recorder's offset between its inputs on the server running: av_flash turns the screen
# white as each of its clicks is heard; 437 ms apart, so that the flashes fall at every phase
# of the captures.
calibrate() { # RUN
    if [ ! -x "$flash" ]; then
        echo "run.sh: $flash is not built (it needs libx11-dev and libpulse-dev): no calibration" >&2
        return 1
    fi
    record "$scratch/calibration-$server.nut"
    PULSE_SERVER=$pulse "$flash" 20 437 >"$scratch/calibration-$server.log" &
    flasher=$!
    wait $flasher
    flashed=$?
    flasher=
    stop_recording
    [ $flashed -eq 0 ] || return 1
    printf '  %s: ' "$server"
    # shellcheck disable=SC2046
    $analyse calibrate "$scratch/calibration-$server.nut" "$scratch/calibration-$server.log" \
        $(sound_files "$scratch/calibration-$server.nut") --server "$server" \
        --json "$scratch/calibration-$server-$1.json"
}

# window_floor's CPU use over 5 s, in % of one core: the least a window of this size costs.
floor_cpu() {
    [ -x "$floor" ] || return 0
    SDL_AUDIODRIVER=dummy "$floor" 5 >/dev/null 2>&1 &
    fpid=$!
    t0=$(now) used=0
    while st=$(cat /proc/$fpid/stat 2>/dev/null); do
        [ "$(echo "$st" | awk '{ print $3 }')" = Z ] && break
        used=$(echo "$st" | awk '{ print $14 + $15 }') t1=$(now)
        sleep 0.2
    done
    wait $fpid
    awk -v u="$used" -v k="$(getconf CLK_TCK)" -v a="$t0" -v b="${t1:-$t0}" \
        'BEGIN { if (b > a) printf "%.2f", u * 100 / k / (b - a) }'
}

echo "== picture against sound (bench/av): ruxintro at 960 x 720 under Xvfb, null sinks of" \
    "$(echo $servers | sed 's/ / and /')"
if [ "$only_calibrate" = yes ]; then
    status=0
    for s in $servers; do
        start_server "$s" || exit 2
        for r in $(seq "$runs"); do calibrate "$r" || status=1; done
        stop_server
    done
    exit $status
fi

# The reference: ruxrender's sound, trace and pictures, as far as a keyed run can reach (the
# key comes S s after the start, the show's retraces a little later) or the whole show.
ref=$scratch/ref
stop_after=
[ "$seconds" -gt 0 ] && stop_after=$(((seconds + 10) * 70))
$analyse reference "$ref" --render "$render" --scaler "$scaler" --data "$build/data" \
    --filter "$filter" ${stop_after:+--stop-after "$stop_after"} --json "$scratch/reference.json" ||
    exit 2
floor_percent=$(floor_cpu)

# one LOAD BUFFER RUN: one show on the server running, recorded, and its figures.
one() {
    load=$1 buffer=$2
    if [ "$buffer" = default ]; then
        label="$server, $load, ruxintro's own buffer"
    else
        label="$server, $load, buffer $buffer ms"
    fi
    [ -n "$audio" ] && label="$label, RUXINTRO_AUDIO=$audio"
    [ -n "$sdl_audio" ] && label="$label, SDL_AUDIODRIVER=$sdl_audio"
    out=$scratch/$server-$load-$buffer-$3
    if [ "$load" = load ]; then
        stress-ng --cpu "$(nproc)" --timeout $((seconds > 0 ? seconds + 120 : 300))s --quiet &
        stress=$!
        pause 2
        busy=$(machine_busy)
    else
        busy=$(quiet_machine)
    fi
    # The buffer, set for the output ruxintro plays through: the one asked for, else the
    # server's own (SDL's output goes through the server too).
    buffer_env=
    if [ "$buffer" != default ]; then
        case $audio in
        pulse | pipewire) way=$audio ;;
        *) way=$server ;;
        esac
        case $way in
        pipewire) buffer_env=PIPEWIRE_LATENCY=$((buffer * 48))/48000 ;;
        *) buffer_env=PULSE_LATENCY_MSEC=$buffer ;;
        esac
    fi
    record "$out.nut"
    (
        cd "$build/data" || exit 1
        export XDG_RUNTIME_DIR="$xdg"
        unset PIPEWIRE_REMOTE PULSE_SERVER
        [ "$server" = pulseaudio ] && export PULSE_SERVER="$pulse"
        [ -n "$buffer_env" ] && export "${buffer_env?}"
        [ -n "$audio" ] && export RUXINTRO_AUDIO="$audio"
        [ -n "$sdl_audio" ] && export SDL_AUDIODRIVER="$sdl_audio"
        now >"$out.start"
        exec "$intro" >"$out.intro.log" 2>&1
    ) &
    intro_pid=$!
    # Every quarter of a second: the wall time, ruxintro's CPU time (user + system ticks),
    # the ticks a second, the machine's busy ticks, those of the recorder, the display and
    # the sound server, and the number of cores; so that other work shows too.
    ticks=$(getconf CLK_TCK) cores=$(getconf _NPROCESSORS_ONLN)
    ours="/proc/$recorder/stat /proc/$xvfb/stat ${capturer:+/proc/$capturer/stat}"
    for p in $server_pids; do ours="$ours /proc/$p/stat"; done
    (
        while st=$(cat /proc/$intro_pid/stat 2>/dev/null); do
            set -- $st
            [ "$3" = Z ] && break
            echo "$(now) $(echo "$st" | awk '{ print $14 + $15 }') $ticks" \
                "$(awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9 }' /proc/stat)" \
                "$(cat $ours 2>/dev/null | awk '{ s += $14 + $15 } END { print s + 0 }')" "$cores"
            sleep 0.25
        done
    ) >"$out.cpu.log" &
    sampler=$!
    # The server's view of ruxintro's stream a few seconds in: its buffer and the sink's
    # latency, and under PipeWire the quantum the graph runs at.
    pause 3
    PULSE_SERVER=$pulse pactl list sink-inputs >"$out.pulse.log" 2>&1
    pw_log=
    if [ "$server" = pipewire ]; then
        pw_log=$out.pw.log
        (cd "$scratch" && XDG_RUNTIME_DIR=$xdg timeout -s INT 1 pw-profiler -o "$pw_log" \
            >/dev/null 2>&1)
    fi
    # The recording holds the picture only while the window covers the screen.
    wid=$(xdotool search --name '^RUXINTRO$' 2>/dev/null | head -n 1)
    geometry=$([ -n "$wid" ] && xdotool getwindowgeometry --shell "$wid" | tr '\n' ' ')
    case $geometry in
    *"X=0 Y=0 WIDTH=960 HEIGHT=720"*) ;;
    *) echo "run.sh: ruxintro's window is not the screen's 960 x 720 at 0,0" \
        "(${geometry:-not found}): its pictures will not match the reference" >&2 ;;
    esac
    key=
    limit=150
    if [ "$seconds" -gt 0 ]; then
        pause "$(awk -v s="$(cat "$out.start")" -v n="$(now)" -v d="$seconds" \
            'BEGIN { r = s + d - n; printf "%.2f", (r > 0 ? r : 0) }')"
        key=$(now)
        xdotool key space
        limit=15
    fi
    i=0
    while kill -0 $intro_pid 2>/dev/null && [ $i -lt $((limit * 10)) ]; do
        sleep 0.1
        i=$((i + 1))
    done
    ok=yes
    if kill -0 $intro_pid 2>/dev/null; then
        echo "run.sh: ruxintro did not end; stopped" >&2
        ok=no
        stop_pid "$intro_pid"
    else
        wait $intro_pid
        rc=$?
        [ $rc -eq 0 ] || { echo "run.sh: ruxintro ended with status $rc" >&2; ok=no; }
    fi
    intro_pid=
    wait $sampler 2>/dev/null
    sampler=
    stop_recording
    stop_pid "$stress"
    stress=
    [ -s "$out.intro.log" ] && sed 's/^/    ruxintro: /' "$out.intro.log"
    [ $ok = yes ] || return 1
    [ -z "$keep" ] || mkdir -p "$out.pictures"
    # shellcheck disable=SC2046
    $analyse show "$out.nut" "$ref" $(sound_files "$out.nut") --condition "$label" \
        --server "$server" --load "$load" \
        --buffer "$buffer" --sound "$sound" --run "$3" --calibration "$cal" \
        --machine-busy "$busy" ${key:+--stopped-at "$key"} --started-at "$(cat "$out.start")" \
        --cpu-log "$out.cpu.log" --pulse-log "$out.pulse.log" ${pw_log:+--pw-log "$pw_log"} \
        ${floor_percent:+--floor-cpu "$floor_percent"} ${keep:+--pictures "$out.pictures"} \
        --json "$out.json" || return 1
    results="$results $out.json"
    [ -n "$keep" ] || rm -f "$out.nut" "$out.nut.sound"
}

status=0 results=''
for s in $servers; do
    start_server "$s" || exit 2
    cal=$calibration
    if [ -z "$cal" ] && [ "$sound" != none ]; then
        if calibrate 1; then
            cal=$($py -c 'import json,sys; print(json.load(open(sys.argv[1]))["offset_ms"]["mean"])' \
                "$scratch/calibration-$server-1.json")
        else
            echo "run.sh: calibration on $server failed; offsets are the recording's own" >&2
            status=1
        fi
    fi
    cal=${cal:-0}
    for l in $loads; do
        for b in $buffers; do
            for r in $(seq "$runs"); do
                one "$l" "$b" "$r" || status=1
            done
        done
    done
    stop_server
done
# shellcheck disable=SC2086
$analyse report "$scratch"/calibration-*.json "$scratch/reference.json" $results || status=1
exit $status
