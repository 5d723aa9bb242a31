#!/bin/sh
# window_cpu.sh RUXINTRO WINDOW_FLOOR DATA_DIR [SECONDS]: CPU use of ruxintro's own process
# while the show runs in a window under Xvfb, beside the floor program's, and their ratio.
set -u
intro=$(realpath "$1") floor=$(realpath "$2") data=$3 secs=${4:-10}
n=80
while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null' EXIT
export DISPLAY=:$n
sleep 1
ticks=$(getconf CLK_TCK)

# CPU seconds a process spends during `secs` seconds, starting 1 s after its start.
measure() {
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 1
    a=$(awk '{print $14 + $15}' /proc/$pid/stat)
    sleep "$secs"
    b=$(awk '{print $14 + $15}' /proc/$pid/stat)
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    echo $(((b - a) * 100 / ticks))
}

cd "$data" || exit 1
i=$(measure "$intro")
f=$(measure "$floor" $((secs + 5)))
echo "ruxintro: $((i / secs))% of one core; floor: $((f / secs))%; ratio $(awk -v i=$i -v f=$f 'BEGIN { printf "%.2f", i / f }')"
