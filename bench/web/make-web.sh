#!/bin/sh
# make-web.sh: the time of a `make web` that has nothing to do. One warm run first (it builds
# whatever is not built yet), then the median of five timed runs, in seconds.
#   bench/web/make-web.sh     (in the source tree; BUILD and WEB_BUILD as for make)
set -eu
cd "$(dirname "$0")/../.."
make web >/dev/null
times=""
for i in 1 2 3 4 5; do
    start=$(date +%s.%N)
    make web >/dev/null
    end=$(date +%s.%N)
    times="$times $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
done
median=$(printf '%s\n' $times | sort -n | sed -n 3p)
echo "no-op make web: ${median} s (median of 5:$times)"
