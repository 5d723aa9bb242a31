#!/bin/sh
# The installed ruxintro under a private Xvfb, with a sound driver that does not exist: from
# an empty folder it reads the installed data and stops at the sound start-up; from a folder
# holding one of its files (a sprite file other than the first it reads) it reads that folder
# and stops at the first sprite file, which is missing there.
#   installed_intro.sh RUXINTRO WORK
set -u
intro=$1
work=$2
xpid=
trap 'kill $xpid 2>/dev/null' EXIT
mkdir -p "$work/empty" "$work/own" || exit 1
: >"$work/own/sky.spr"

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
i=0
until [ -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -gt 100 ] && { cat "$work/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
SDL_AUDIODRIVER=nosuch
export DISPLAY SDL_AUDIODRIVER

# run FOLDER EXPECTED: the intro started in FOLDER must end with status 255 and EXPECTED in
# what it printed.
run() {
    out=$(cd "$1" && "$intro" 2>&1)
    status=$?
    case "$out" in
    *"$2"*) [ $status -eq 255 ] && return 0 ;;
    esac
    echo "FAIL: started in $1, ruxintro ended with status $status, not 255 after '$2':"
    echo "$out"
    exit 1
}
run "$work/empty" "Couldn't find sound card"
run "$work/own" "Error Opening Sprite File for read!"
echo "installed ruxintro: installed data from an empty folder, the folder's own otherwise"
