#!/bin/sh
# Starts ruxintro under a private Xvfb and measures its window: at 960x720 the picture fills
# it with each source pixel 3 screen pixels wide; resized to 1120x500 it is a centred 667x500
# with black bars of 226 and 227 columns. Then a key must end the program with status 0.
#   window_test.sh RUXINTRO DATA_DIR SCRATCH_ROOT [PRELOAD]
# PRELOAD, a library, is preloaded into ruxintro alone (the sanitizer build's keep_loaded).
# Colour 0 of the data's palette is made grey in a copy, so the picture's area stands out from
# the window's black; the quotation (colour 3) stays white over it.
set -u
intro=$1
data=$2
work=$3/window_under_xvfb.$$
preload=${4:-}
xpid=
ipid=
mkdir -p "$work" || exit 1
trap 'kill $ipid $xpid 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# ---- measuring a screenshot ---------------------------------------------------------------

shot() {
    import -window "$win" "$work/shot.png" 2>/dev/null
}

# The grey levels of row or column N of the screenshot, one a line.
levels() { # row|column N
    if [ "$1" = row ]; then geometry=${width}x1+0+$2; else geometry=1x${height}+$2+0; fi
    convert "$work/shot.png" -crop "$geometry" +repage -colorspace Gray -depth 8 gray:- |
        od -An -v -tu1 -w1 | awk '{ print $1 }'
}

# "first last count" of the pixels that are not black along a row or column; rows through
# the grey and the quotation only are lit throughout the picture's area.
lit_span() { # row|column N
    levels "$1" "$2" | awk '$1 > 0 { if (n++ == 0) f = NR - 1; l = NR - 1 }
        END { if (n) print f, l, n; else print "none" }'
}

# Runs of bright (quotation) pixels along row N: "start width" a line.
bright_runs() { # N
    levels row "$1" | awk '{ b = $1 > 160 }
        b && !on { s = NR - 1 } !b && on { print s, NR - 1 - s }
        { on = b } END { if (on) print s, NR - s }'
}

# The window's size as xdotool reports it: "WxH".
window_size() {
    xdotool getwindowgeometry "$win" 2>/dev/null | awk '/Geometry:/ { print $2 }'
}
window_is() { [ "$(window_size)" = "$1" ]; }

# Retries "$@" every 0.1 s for up to 10 s until it succeeds.
wait_for() {
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.1
    done
}

# ---- the display and the program ----------------------------------------------------------

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xpid=$!
wait_for test -s "$work/display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

mkdir "$work/data" && cp "$data"/*.spr "$data"/*.pal "$data"/*.amf "$work/data/" || exit 1
printf '\020\020\020' | dd of="$work/data/intro2.pal" bs=3 count=1 conv=notrunc 2>/dev/null

# CI has no sound device.
export SDL_AUDIODRIVER=dummy
cd "$work/data" || exit 1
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
wait_for found_window || { cat "$work/out.txt"; fail "no RUXINTRO window"; }

# ---- 960 x 720: the whole window, 3 screen pixels to a source pixel -----------------------

width=960 height=720
# Screen row 549 lies inside source row 152, the third row of the quotation's first line.
text_row=549
quotation_shown() {
    shot && [ "$(bright_runs $text_row | wc -l)" -gt 20 ]
}
[ "$(window_size)" = 960x720 ] || fail "the window opens at $(window_size), not 960x720"
wait_for quotation_shown || fail "no quotation on row $text_row"
for r in 0 $text_row 719; do
    span=$(lit_span row "$r")
    [ "$span" = "0 959 960" ] || fail "at 960x720 row $r is lit at '$span', not 0-959 throughout"
done
span=$(lit_span column 480)
[ "${span% *}" = "0 719" ] || fail "at 960x720 column 480 is lit at '$span', not from 0 to 719"
bad=$(bright_runs $text_row | awk '$1 % 3 || $2 % 3')
[ -z "$bad" ] || fail "at 960x720 runs on row $text_row not on whole source pixels: $bad"
# Across the row nothing is smoothed: only the grey (level 16 of 63) and the quotation's one
# grey, whichever step of its fade-in the picture shows.
shades=$(levels row $text_row | sort -nu | tr '\n' ' ')
echo "$shades" | awk '{ exit !(NF == 2 && $1 == 65 && $2 > 65) }' ||
    fail "at 960x720 row $text_row has the grey levels $shades, not the grey 65 and one other"
echo "960x720: the picture fills the window; $(bright_runs $text_row | wc -l) runs of 3n pixels"

# ---- 1120 x 500: a centred 667 x 500 between black bars -----------------------------------

xdotool windowsize "$win" 1120 500
wait_for window_is 1120x500 || fail "the window is $(window_size), not 1120x500 as asked"
width=1120 height=500
area_shown() {
    shot && [ "$(identify -format '%wx%h' "$work/shot.png")" = 1120x500 ] &&
        [ "$(lit_span row 0)" = "226 892 667" ]
}
wait_for area_shown || fail "at 1120x500 row 0 is lit at '$(lit_span row 0)', not 226-892"
# Screen row 381 lies inside source row 152.
for r in 381 499; do
    span=$(lit_span row "$r")
    [ "$span" = "226 892 667" ] || fail "at 1120x500 row $r is lit at '$span', not 226-892"
done
for c in 226 559 892; do
    span=$(lit_span column "$c")
    [ "${span% *}" = "0 499" ] || fail "at 1120x500 column $c is lit at '$span', not from 0 to 499"
done
echo "1120x500: the picture is 667x500 at column 226, black bars of 226 and 227 columns"

# ---- a key ends the program -----------------------------------------------------------------

xdotool key --window "$win" space
program_ended() { ! kill -0 "$ipid" 2>/dev/null; }
wait_for program_ended || fail "still running 10 s after the key"
wait $ipid
status=$?
ipid=
[ $status -eq 0 ] || { cat "$work/out.txt"; fail "exit status $status"; }
echo "window test passed"
