#!/bin/sh
# Runs ruxintro under a private Xvfb on a copy of the data without harto.spr: the toolkit's
# message on standard output as it stands, status 255, and one line on standard error that
# names the file and its folder and the check that tells more; with both outputs in one file,
# that line begins a line of its own after the toolkit's message.
#   fatal_under_xvfb.sh RUXINTRO DATA_DIR SCRATCH_ROOT [PRELOAD]
# PRELOAD, a library, is preloaded into ruxintro alone (the sanitizer build's keep_loaded).
set -u
intro=$1
data=$2
work=$3/fatal_under_xvfb.$$
preload=${4:-}
xpid=
mkdir -p "$work/data" || exit 1
trap 'kill $xpid 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
i=0
until [ -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY SDL_AUDIODRIVER=dummy

cp "$data"/*.spr "$data"/*.pal "$data"/*.amf "$work/data/" && rm "$work/data/harto.spr" || exit 1
cd "$work/data" || exit 1
folder=$(pwd -P)
run() {
    if [ -n "$preload" ]; then
        LD_PRELOAD=$preload timeout 20 "$intro"
    else
        timeout 20 "$intro"
    fi
}
run >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ $status -eq 255 ] || fail "exit status $status, not 255"
[ "$(cat "$work/out.txt")" = "Error Opening Sprite File for read!" ] ||
    fail "standard output: '$(cat "$work/out.txt")'"
want="ruxintro: could not load harto.spr from $folder; \"ruxtool check $folder\" tells what is wrong"
[ "$(cat "$work/err.txt")" = "$want" ] || fail "standard error: '$(cat "$work/err.txt")', not '$want'"
run >"$work/all.txt" 2>&1
want="Error Opening Sprite File for read!
$want"
[ "$(cat "$work/all.txt")" = "$want" ] || fail "both in one file: '$(cat "$work/all.txt")', not '$want'"
echo "fatal test passed"
