#!/bin/sh
# memcheck.sh BUILD: the whole show headless with its sound (ruxrender, the mixed sound to a
# WAV file) under valgrind's memcheck. Fails on any memory error and on any block lost
# (definitely, indirectly or possibly); prints the summary and where the blocks still
# reachable at exit were allocated: what the program keeps until exit by design (the
# pictures, the music, the mixer's block) and the C library's own.
set -u
if [ $# -ne 1 ]; then
    echo "usage: memcheck.sh BUILD" >&2
    exit 2
fi
build=$1
work=$build/bench/memcheck
rm -rf "$work" && mkdir -p "$work" || exit 2
command -v valgrind >/dev/null || { echo "memcheck.sh: valgrind is not installed" >&2; exit 2; }

valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 \
    "$build/tools/ruxrender/ruxrender" --data "$build/data" --wav "$work/show.wav" \
    --trace "$work/show.tsv" >"$work/valgrind.log" 2>&1
status=$?
frames=$(($(wc -l <"$work/show.tsv") - 1))
echo "memcheck: the whole show, $frames frames, exit status $status; log: $work/valgrind.log"
grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable:|total heap' \
    "$work/valgrind.log" | sed 's/^==[0-9]*== */  /'
# Each still-reachable record by the first frame of ours in its allocation's stack.
echo "  still reachable at exit, by where it was allocated:"
awk '/are still reachable in loss record/ {
        split($0, a, "== "); split(a[2], f, " "); bytes = f[1]; blocks = f[4]
        gsub(/,/, "", bytes); gsub(/,/, "", blocks); want = 1; next }
    want && /(by|at) 0x/ && !/vg_replace_malloc|operator new|malloc|calloc|realloc/ {
        sub(/.*: /, ""); sub(/\(.*\) \(/, " ("); sum[$0] += bytes; n[$0] += blocks; want = 0 }
    END { for (k in sum) printf "    %8d bytes in %3d blocks  %s\n", sum[k], n[k], k }' \
    "$work/valgrind.log" | sort -rn
[ $status -eq 0 ]
