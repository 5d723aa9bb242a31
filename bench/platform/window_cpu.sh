#!/bin/sh
# window_cpu.sh RUXINTRO WINDOW_FLOOR DATA_DIR [SECONDS]: CPU use (user and system time) of
# ruxintro's own process over a whole show in its 960 x 720 window under Xvfb, beside the
# floor program's over SECONDS (10 by default), their ratio, and the goal: at most 25 % of
# one core. The show ends by itself; one that runs past 300 s is ended there.
set -u
intro=$(realpath "$1") floor=$(realpath "$2") data=$3 secs=${4:-10}
n=80
while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
export DISPLAY=:$n
sleep 1
ticks=$(getconf CLK_TCK)

# "CPU-ticks wall-seconds" of a program's whole run: its times are read every 0.2 s until
# it ends, so at most the last 0.2 s go uncounted. Its standard error goes to $log.
log=$(mktemp)
trap 'kill $xpid 2>/dev/null; rm -f "$log"' EXIT
measure() {
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$log" &
    pid=$!
    used=0 now=$start
    while t=$(awk '{ print $14 + $15 }' /proc/$pid/stat 2>/dev/null) &&
        [ "$(awk '{ print $3 }' /proc/$pid/stat 2>/dev/null)" != Z ]; do
        used=$t now=$(date +%s.%N)
        if awk -v a="$start" -v b="$now" 'BEGIN { exit !(b - a > 300) }'; then
            kill $pid 2>/dev/null
            break
        fi
        sleep 0.2
    done
    wait $pid 2>/dev/null
    echo "$used $(awk -v a="$start" -v b="$now" 'BEGIN { printf "%.2f", b - a }')"
}

percent() { # TICKS SECONDS
    awk -v t="$1" -v s="$2" -v k="$ticks" 'BEGIN { printf "%.1f", (s > 0 ? t * 100 / k / s : 0) }'
}

cd "$data" || exit 1
set -- $(measure "$intro")
i=$(percent "$1" "$2") iwall=$2
if awk -v s="$iwall" 'BEGIN { exit !(s < 20) }'; then
    echo "ruxintro ended after $iwall s, not at the end of its show:"
    cat "$log"
    echo "goal: ruxintro's window at 960 x 720 at most 25% of one core: not measured"
    exit 1
fi
set -- $(measure "$floor" "$secs")
f=$(percent "$1" "$2")
echo "ruxintro: $i% of one core over its whole show (${iwall} s); floor: $f% of one core;" \
    "ratio $(awk -v i="$i" -v f="$f" 'BEGIN { printf "%.2f", (f > 0 ? i / f : 0) }')"
verdict=$(awk -v i="$i" 'BEGIN { print (i != "" && i <= 25 ? "MET" : "MISSED") }')
echo "goal: ruxintro's window at 960 x 720 at most 25% of one core: $verdict"
