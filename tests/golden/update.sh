#!/bin/sh
# Rewrites the golden traces (the runs of runs.txt) from a build's ruxrender and generated
# data, then shows what changed: git's diffstat and, for each changed file, its first
# differing line before and after. `make golden` runs it; README.md says when that is right.
set -eu
build=${1:-build}
golden=$(cd "$(dirname "$0")" && pwd)
ruxrender=$build/tools/ruxrender/ruxrender
if [ ! -x "$ruxrender" ] || [ ! -d "$build/data" ]; then
    echo "no ruxrender or data in $build: build first" >&2
    exit 1
fi
log=$build/golden-update.log

grep -v '^#' "$golden/runs.txt" | while read -r name options; do
    [ -n "$name" ] || continue
    # The options are separate words.
    # shellcheck disable=SC2086
    if ! "$ruxrender" --data "$build/data" --trace "$golden/$name.tsv" $options >"$log" 2>&1; then
        echo "ruxrender $options failed:" >&2
        cat "$log" >&2
        exit 1
    fi
done
rm -f "$log"

cd "$golden"
changed=0
for f in *.tsv; do
    if ! git ls-files --error-unmatch "$f" >/dev/null 2>&1; then
        echo "$f: new, $(wc -l <"$f") lines"
        changed=1
    elif ! git diff --quiet -- "$f"; then
        changed=1
    fi
done
if [ $changed -eq 0 ]; then
    echo "golden traces unchanged"
    exit 0
fi
git --no-pager diff --stat -- '*.tsv'
for f in *.tsv; do
    git diff --quiet -- "$f" 2>/dev/null && continue
    echo "$f, first differing line:"
    echo "       $(head -n 1 "$f")"
    # The first hunk of a diff without context starts at the first differing line.
    git --no-pager diff -U0 --no-color -- "$f" | awk '
        /^(---|\+\+\+) / { next }
        /^@@/ { hunks++; next }
        hunks != 1 { next }
        /^-/ && was == "" { was = substr($0, 2) }
        /^\+/ && now == "" { now = substr($0, 2) }
        END {
            print "  was: " (was == "" ? "(no line)" : was)
            print "  now: " (now == "" ? "(no line)" : now)
        }'
done
