#!/bin/sh
# long_run.sh BUILD [FRAMES]: the show for FRAMES retraces (default 250,000, about an hour of
# show) headless with its sound, on a copy of the data folder whose music is cut to its first
# 12 patterns (cut_score), so that it never reaches pattern 12 and the show never ends. Run
# twice. Checks that the resident memory near the end is within 1 MB of that after the first
# 1,000 frames, that the music's position still moves in the last 1,000 frames, and that the
# two runs give the same trace, CRCs included. Prints the figures; fails when one is not met.
set -u
if [ $# -lt 1 ]; then
    echo "usage: long_run.sh BUILD [FRAMES]" >&2
    exit 2
fi
build=$1
frames=${2:-250000}
[ "$frames" -ge 5000 ] 2>/dev/null || { echo "long_run.sh: FRAMES must be 5000 or more" >&2; exit 2; }
render=$build/tools/ruxrender/ruxrender
work=$build/bench/long-run
rm -rf "$work" && mkdir -p "$work/data" || exit 2
trap 'rm -f "$work/trace.fifo"' EXIT

cp "$build"/data/*.spr "$build"/data/intro2.pal "$work/data/" || exit 2
"$build/bench/memory/cut_score" "$build/data/ruxintro.amf" "$work/data/ruxintro.amf" 12 || exit 2

# The first run's trace goes through a pipe to awk, which reads ruxrender's memory from /proc
# when the trace reaches frame 999 and frame FRAMES - 2000: ruxrender, held back by the full
# pipe, is then at most about 1,100 frames further on, and still running.
mkfifo "$work/trace.fifo" || exit 2
start=$(date +%s)
"$render" --data "$work/data" --stop-after "$frames" --wav /dev/null --trace "$work/trace.fifo" \
    2>"$work/run1.err" &
pid=$!
awk -v pid="$pid" -v late=$((frames - 2000)) -v out="$work/run1.tsv" '
    function status(field,   f, line, v, a) {
        f = "/proc/" pid "/status"
        while ((getline line < f) > 0)
            if (index(line, field ":") == 1) { split(line, a, /[ \t]+/); v = a[2] }
        close(f)
        return v
    }
    { print > out }
    $1 == 999 { early = status("VmRSS") }
    $1 == late { rss = status("VmRSS"); peak = status("VmHWM") }
    END { printf "%s %s %s\n", early, rss, peak > (out ".memory") }' "$work/trace.fifo"
wait $pid
status1=$?
mid=$(date +%s)
"$render" --data "$work/data" --stop-after "$frames" --wav /dev/null --trace "$work/run2.tsv" \
    2>"$work/run2.err"
status2=$?
end=$(date +%s)

read -r early rss peak <"$work/run1.tsv.memory"
lines=$(($(wc -l <"$work/run1.tsv") - 1))
# Distinct positions among the last 1,000 frames, and the first and last of them.
moving=$(tail -n 1000 "$work/run1.tsv" | awk '{ seen[$3 " " $4] = 1; if (NR == 1) first = $3 "/" $4
        last = $3 "/" $4 }
    END { n = 0; for (k in seen) n++; printf "%d %s %s", n, first, last }')
set -- $moving
crc1=$(cut -f 8,9 "$work/run1.tsv" | cksum | cut -d' ' -f1)
crc2=$(cut -f 8,9 "$work/run2.tsv" | cksum | cut -d' ' -f1)
highest=$(awk 'NR > 1 && $3 > m { m = $3 } END { print m + 0 }' "$work/run1.tsv")

echo "long run: $frames frames on $work/data (music cut to 12 patterns), twice"
echo "  run 1: exit status $status1, $lines frames traced, $((mid - start)) s; run 2: exit status $status2, $((end - mid)) s"
echo "  memory: ${early:-?} kB after 1,000 frames, ${rss:-?} kB at frame $((frames - 2000)), peak ${peak:-?} kB"
echo "  position: $1 distinct (pattern, row) in the last 1,000 frames, from $2 to $3; highest pattern $highest"
echo "  trace: CRC columns' cksum $crc1 and $crc2"
sed 's/^/  run 1 says: /' "$work/run1.err"
sed 's/^/  run 2 says: /' "$work/run2.err"

failed=0
[ $status1 -eq 0 ] && [ $status2 -eq 0 ] && [ "$lines" -eq "$frames" ] ||
    { echo "  FAILED: a run did not go to the end"; failed=1; }
if [ -z "$early" ] || [ -z "$rss" ] || [ $((rss - early)) -gt 1024 ] || [ $((early - rss)) -gt 1024 ]; then
    echo "  FAILED: memory not within 1 MB of that after 1,000 frames"
    failed=1
fi
[ "$1" -gt 1 ] || { echo "  FAILED: the position no longer moves"; failed=1; }
[ "$highest" -lt 12 ] || { echo "  FAILED: the music reached pattern 12"; failed=1; }
cmp -s "$work/run1.tsv" "$work/run2.tsv" || { echo "  FAILED: the two traces differ"; failed=1; }
[ $failed -eq 0 ] && echo "  ok: memory within 1 MB, the position moving, the two traces the same"
exit $failed
