#!/bin/sh
# run.sh: the web build's benchmarks on the site make web wrote (WEB_BUILD, default
# build-web): what it weighs on the wire (transfer.mjs), the time to the start prompt on two
# slow links (links.mjs), the main thread's time per retrace and the missed retraces
# (frames.mjs), and the loading and start on a fast link and on 200 kB/s (start.mjs).
# Fails when one of them ends with an error.
#   bench/web/run.sh     (after make web; make bench-web runs both)
set -u
here=$(cd "$(dirname "$0")" && pwd)
status=0
for b in transfer links frames start; do
    echo
    echo "== bench/web/$b.mjs"
    node "$here/$b.mjs" || status=1
done
exit $status
