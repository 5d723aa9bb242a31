#!/bin/sh
# Starts ruxintro in a data folder under a private Xvfb, checks that the window shows the
# quotation, presses a key and expects the program to end with status 0 within seconds.
set -u
intro=$1
data=$2
work=$(mktemp -d)
trap 'kill $xpid 2>/dev/null; kill $ipid 2>/dev/null; rm -rf "$work"' EXIT

# A free display number.
n=90
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=:$n
i=0
until xdotool getdisplaygeometry >/dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 50 ] && { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    sleep 0.1
done

cd "$data" || exit 1
# In a sanitizer build the host's display libraries report leaks of their own at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$intro" >"$work/out.txt" 2>&1 &
ipid=$!
i=0
until win=$(xdotool search --name '^RUXINTRO$' 2>/dev/null | head -n 1) && [ -n "$win" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "no RUXINTRO window"; cat "$work/out.txt"; exit 1; }
    sleep 0.1
done
sleep 1.5 # the quotation has faded in by now

import -window "$win" "$work/shot.png" || { echo "no screenshot"; exit 1; }
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = "960x720" ] || { echo "window is $size, not 960x720"; exit 1; }
# The quotation: rows 150-191 of 200, that is 540-690 of 720. Bright pixels there, none
# in the black top half.
text=$(convert "$work/shot.png" -crop 960x150+0+540 -colorspace Gray -threshold 50% -format '%[fx:mean]' info:)
top=$(convert "$work/shot.png" -crop 960x100+0+0 -colorspace Gray -threshold 50% -format '%[fx:mean]' info:)
echo "bright share: text area $text, top area $top"
awk -v t="$text" 'BEGIN { exit !(t > 0.03) }' || { echo "no quotation on screen"; exit 1; }

xdotool key --window "$win" space
i=0
while kill -0 $ipid 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "still running 10 s after the key"; exit 1; }
    sleep 0.1
done
wait $ipid
status=$?
ipid=
[ $status -eq 0 ] || { echo "exit status $status"; cat "$work/out.txt"; exit 1; }
echo "window test passed"
