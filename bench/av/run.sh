#!/bin/sh
# run.sh BUILD [options]: how far ruxintro's picture is from its sound as seen and heard. The
# show plays under a private Xvfb and PulseAudio server (a null sink); one ffmpeg records the
# screen and the sink's monitor; analyse.py holds the recording against ruxrender's reference.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

usage() {
    cat <<EOF
usage: run.sh BUILD [options] | run.sh --ready
  --runs N             runs of each condition (default 1)
  --conditions LIST    of idle, load, buffer, comma-separated (default: all three)
                         idle    an idle machine
                         load    every core busy (stress-ng --cpu \$(nproc)) through the show
                         buffer  the sound server buffering 200 ms (PULSE_LATENCY_MSEC=200)
  --seconds S          a key after S seconds of show ends it (default 40, past the credits;
                       0: the whole show, about 93 s)
  --sdl-audio DRIVER   run ruxintro with SDL_AUDIODRIVER=DRIVER (default: left unset)
  --calibrate          measure only the recorder's own offset between picture and sound
  --calibration MS     take MS as that offset instead of measuring it first
  --keep DIR           keep the recordings and figures in DIR
--ready: exits 0 when every program it needs is installed, else names the missing packages.
EOF
    exit "$1"
}

# The Debian packages of the programs it runs (make bench-deps installs them).
missing_packages() {
    for c in Xvfb:xvfb ffmpeg:ffmpeg ffprobe:ffmpeg pulseaudio:pulseaudio pactl:pulseaudio-utils \
        xdotool:xdotool stress-ng:stress-ng; do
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
runs=1 conditions=idle,load,buffer seconds=40 sdl_audio='' only_calibrate=no calibration='' keep=''
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=${2:-} && shift ;;
    --conditions) conditions=${2:-} && shift ;;
    --seconds) seconds=${2:-} && shift ;;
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
for c in $(echo "$conditions" | tr , ' '); do
    case $c in idle | load | buffer) ;; *) usage 2 ;; esac
done

intro=$build/intro/ruxintro render=$build/tools/ruxrender/ruxrender flash=$build/bench/av/av_flash
for p in "$intro" "$render"; do
    [ -x "$p" ] || { echo "run.sh: $p is not built" >&2; exit 2; }
done
missing=$(missing_packages | sort -u | tr '\n' ' ')
[ -z "$missing" ] || { echo "run.sh: missing ${missing% } (make bench-deps installs them)" >&2; exit 2; }
py=/usr/bin/python3
analyse="$py $here/analyse.py"

# Every scratch file lives in one folder, in the build tree unless the sound server's socket
# path would be too long there.
mkdir -p "$build/bench" && scratch=$(mktemp -d "$build/bench/av-run.XXXXXX") || exit 2
if [ ${#scratch} -gt 80 ]; then
    rmdir "$scratch"
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/rux-av.XXXXXX") || exit 2
fi

xvfb='' recorder='' intro_pid='' stress='' sampler='' flasher='' pause_pid=''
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
cleanup() {
    stop_pid "$pause_pid"
    stop_pid "$flasher"
    stop_pid "$intro_pid"
    stop_pid "$sampler"
    stop_pid "$recorder" INT
    stop_pid "$stress"
    "$root/tools/pulse-server" stop "$scratch/pulse" 2>/dev/null
    stop_pid "$xvfb"
    if [ -n "$keep" ]; then
        mkdir -p "$keep" && cp -r "$scratch"/*.json "$scratch"/*.nut "$scratch"/*.log \
            "$scratch"/*.pictures "$keep"/ 2>/dev/null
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
    [ $n -lt 180 ] || { echo "run.sh: no X display could be started" >&2; exit 1; }
done
export DISPLAY=:$n
pulse=$("$root/tools/pulse-server" start "$scratch/pulse" 48000) || exit 1

# The recorder and the display keep their pace under load: they are the instrument.
boost=
[ "$(id -u)" -eq 0 ] && boost="nice -n -20"
[ -n "$boost" ] && renice -n -20 -p $xvfb >/dev/null

# record FILE: one ffmpeg for the screen (200 a second, cut to the picture's 320 x 200, grey,
# lossless) and the null sink's monitor, both stamped by the wall clock (-copyts keeps the
# stamps). Its small fragments keep the sink's own latency at about 5 ms.
record() {
    PULSE_SERVER=$pulse $boost ffmpeg -nostdin -hide_banner -loglevel warning -copyts \
        -thread_queue_size 2048 -f x11grab -draw_mouse 0 -framerate 200 -video_size 960x720 \
        -i "$DISPLAY.0+0,0" \
        -thread_queue_size 2048 -f pulse -fragment_size 1024 -i rux_null.monitor \
        -map 0:v -map 1:a -vf 'scale=320:200:flags=neighbor,format=gray' -c:v ffv1 \
        -c:a pcm_s16le -fps_mode passthrough -progress "$1.progress" -y "$1" >"$1.log" 2>&1 &
    recorder=$!
    # Recording once ffmpeg writes both streams, which it starts when both inputs deliver.
    i=0
    until grep -q '^out_time_us=[1-9]' "$1.progress" 2>/dev/null; do
        i=$((i + 1))
        if ! kill -0 $recorder 2>/dev/null || [ $i -gt 100 ]; then
            cat "$1.log" >&2
            echo "run.sh: ffmpeg did not start recording" >&2
            exit 1
        fi
        sleep 0.1
    done
    pause 1
}
stop_recording() {
    sleep 0.5
    stop_pid "$recorder" INT
    recorder=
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

# The recorder's offset between its inputs: av_flash turns the screen white as each of its
# clicks is heard; 437 ms apart, so that the flashes fall at every phase of the captures.
calibrate() {
    if [ ! -x "$flash" ]; then
        echo "run.sh: $flash is not built (it needs libx11-dev and libpulse-dev): no calibration" >&2
        return 1
    fi
    record "$scratch/calibration.nut"
    PULSE_SERVER=$pulse "$flash" 20 437 >"$scratch/calibration.log" &
    flasher=$!
    wait $flasher
    flashed=$?
    flasher=
    stop_recording
    [ $flashed -eq 0 ] || return 1
    $analyse calibrate "$scratch/calibration.nut" "$scratch/calibration.log" \
        --json "$scratch/calibration-$1.json"
}

echo "== picture against sound (bench/av): ruxintro at 960 x 720 under Xvfb, PulseAudio null sink"
if [ "$only_calibrate" = yes ]; then
    status=0
    for r in $(seq "$runs"); do calibrate "$r" || status=1; done
    exit $status
fi
if [ -z "$calibration" ]; then
    if calibrate 1; then
        calibration=$($py -c 'import json,sys; print(json.load(open(sys.argv[1]))["offset_ms"]["mean"])' \
            "$scratch/calibration-1.json")
    else
        echo "run.sh: calibration failed; offsets are the recording's own" >&2
        calibration=0
    fi
fi

# The reference: the whole show's sound and trace, and PNG frames as far as the credits.
ref=$scratch/ref
mkdir -p "$ref/png"
"$render" --data "$build/data" --wav "$ref/ref.wav" --trace "$ref/ref.tsv" 2>"$ref/render.log" ||
    { cat "$ref/render.log" >&2; exit 1; }
last=$(awk -F'\t' 'NR > 1 && $3 >= 5 { print $1 + 60; exit }' "$ref/ref.tsv")
"$render" --data "$build/data" --stop-after "${last:-2700}" --png-dir "$ref/png" --png-every 1 \
    2>>"$ref/render.log" || { cat "$ref/render.log" >&2; exit 1; }
$analyse reference "$ref" --json "$scratch/reference.json" || exit 1

# one CONDITION RUN: one show, recorded, and its figures.
one() {
    cond=$1 out=$scratch/$1-$2
    if [ "$cond" = load ]; then
        stress-ng --cpu "$(nproc)" --timeout $((seconds > 0 ? seconds + 120 : 300))s --quiet &
        stress=$!
        pause 2
    fi
    busy=$(machine_busy)
    if [ "$cond" != load ] && [ "$busy" -gt 15 ]; then
        # Other work on the machine: give it up to a minute to end.
        echo "  (the machine is $busy % busy; waiting up to 60 s for it to quiet down)"
        i=0
        while [ "$busy" -gt 15 ] && [ $i -lt 12 ]; do
            pause 4
            busy=$(machine_busy)
            i=$((i + 1))
        done
    fi
    record "$out.nut"
    (
        cd "$build/data" || exit 1
        export PULSE_SERVER="$pulse"
        [ -n "$sdl_audio" ] && export SDL_AUDIODRIVER="$sdl_audio"
        [ "$cond" = buffer ] && export PULSE_LATENCY_MSEC=200
        exec "$intro" >"$out.intro.log" 2>&1
    ) &
    intro_pid=$!
    # Every quarter of a second: the wall time, ruxintro's CPU time (user + system ticks),
    # the ticks a second, the machine's busy ticks, those of the recorder, the display and
    # the sound server, and the number of cores; so that other work shows too.
    ticks=$(getconf CLK_TCK) cores=$(getconf _NPROCESSORS_ONLN)
    ours="/proc/$recorder/stat /proc/$xvfb/stat /proc/$(cat "$scratch/pulse/pid")/stat"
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
    # The server's view of ruxintro's stream a few seconds in: its buffer and the sink's.
    pause 3
    PULSE_SERVER=$pulse pactl list sink-inputs >"$out.pulse.log" 2>&1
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
        pause $((seconds > 3 ? seconds - 3 : 0))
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
    [ $ok = yes ] || { cat "$out.intro.log" >&2; return 1; }
    [ -z "$keep" ] || mkdir -p "$out.pictures"
    $analyse show "$out.nut" "$ref" --condition "$cond" --run "$2" --calibration "$calibration" \
        --machine-busy "$busy" ${key:+--stopped-at "$key"} --cpu-log "$out.cpu.log" \
        --pulse-log "$out.pulse.log" ${keep:+--pictures "$out.pictures"} \
        --json "$out.json" || return 1
    [ -n "$keep" ] || rm -f "$out.nut"
}

status=0
for cond in $(echo "$conditions" | tr , ' '); do
    for r in $(seq "$runs"); do
        one "$cond" "$r" || status=1
    done
done
$analyse report "$scratch"/calibration-*.json "$scratch/reference.json" "$scratch"/idle-*.json \
    "$scratch"/load-*.json "$scratch"/buffer-*.json || status=1
exit $status
