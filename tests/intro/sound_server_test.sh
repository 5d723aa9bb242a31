#!/bin/sh
# Starts ruxintro under a private Xvfb with a private PipeWire server (tools/pipewire-server),
# whose stream it plays natively, and does to the server what a desktop does: moves the
# stream to another sink, suspends that sink for a second and resumes it, and at last kills
# the server. The show must go on through all of it (its picture keeps moving), say once that
# the server went away, and end with status 0 on a key.
#   sound_server_test.sh RUXINTRO DATA_DIR SCRATCH_ROOT PIPEWIRE_SERVER [PRELOAD]
set -u
intro=$1
data=$2
work=$3/sound_server.$$
server=$4
preload=${5:-}
xpid=
ipid=
mkdir -p "$work" || exit 1
trap 'kill $ipid $xpid 2>/dev/null; "$server" stop "$work/pw" >/dev/null 2>&1; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/out.txt" ] && sed 's/^/  ruxintro: /' "$work/out.txt"
    exit 1
}

for c in pipewire wireplumber pipewire-pulse pactl Xvfb xdotool import; do
    command -v $c >/dev/null 2>&1 || { echo "SKIP: $c is not installed (make test installs it)"; exit 0; }
done

# Retries "$@" every 0.1 s for up to 10 s until it succeeds.
wait_for() {
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 960x720x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
runtime=$("$server" start "$work/pw") || fail "the PipeWire server did not start"
export DISPLAY XDG_RUNTIME_DIR="$runtime"
unset PULSE_SERVER SDL_AUDIODRIVER RUXINTRO_AUDIO
pactl_() { PULSE_SERVER="unix:$runtime/pulse/native" pactl "$@"; }

cd "$data" || exit 1
if [ -n "$preload" ]; then
    LD_PRELOAD=$preload "$intro" >"$work/out.txt" 2>&1 &
else
    "$intro" >"$work/out.txt" 2>&1 &
fi
ipid=$!
found_window() {
    win=$(xdotool search --name '^RUXINTRO$' 2>/dev/null | head -n 1)
    [ -n "$win" ]
}
wait_for found_window || fail "no RUXINTRO window"

# The picture moves on: two screenshots a third of a second apart differ (the sky scrolls).
moving() {
    import -window root "$work/a.png" 2>/dev/null && sleep 0.33 &&
        import -window root "$work/b.png" 2>/dev/null &&
        ! cmp -s "$work/a.png" "$work/b.png"
}
stream() { pactl_ list short sink-inputs | awk '{ print $1; exit }'; }
has_stream() { [ -n "$(stream)" ]; }
wait_for has_stream || fail "ruxintro's stream never reached the server"
sleep 1
moving || fail "the picture does not move while the sound plays"

pactl_ load-module module-null-sink sink_name=rux_other >/dev/null || fail "no second sink"
pactl_ move-sink-input "$(stream)" rux_other || fail "the stream could not be moved"
sleep 0.5
moving || fail "the picture stopped after the stream was moved"
pactl_ suspend-sink rux_other 1 || fail "the sink could not be suspended"
sleep 0.5
moving || fail "the picture stopped while its sink was suspended"
pactl_ suspend-sink rux_other 0
sleep 1
moving || fail "the picture stopped after the sink came back"
grep -q "went away" "$work/out.txt" && fail "the output gave up before the server went away"

"$server" stop "$work/pw"
wait_for grep -q "the sound server went away; the show goes on without sound" "$work/out.txt" ||
    fail "nothing said that the server went away"
moving || fail "the picture stopped with the server"
xdotool key --window "$win" space
program_ended() { ! kill -0 "$ipid" 2>/dev/null; }
wait_for program_ended || fail "still running 10 s after the key"
wait $ipid
status=$?
ipid=
[ $status -eq 0 ] || fail "exit status $status"
echo "sound server test passed"
