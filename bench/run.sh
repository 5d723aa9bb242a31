#!/bin/sh
# run.sh BUILD: every benchmark program of a Release build, each printing its figures beside
# their references measured in the same run (the median of three runs), then the window's CPU
# use beside the floor program's, under Xvfb and without sound, and last picture against sound
# (bench/av, one run of each condition) when its programs are installed, and the web build's
# benchmarks (bench/web/run.sh) when make web has written its site. Fails when a
# benchmark ends with an error, as an allocation in a routine that must make none does.
set -u
if [ $# -ne 1 ]; then
    echo "usage: run.sh BUILD" >&2
    exit 2
fi
build=$1
here=$(cd "$(dirname "$0")" && pwd)
cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "machine: ${cpu:-unknown CPU}, $(getconf _NPROCESSORS_ONLN) cores ($(nproc) for this run)," \
    "$(uname -sr); $(date -u '+%Y-%m-%d %H:%M UTC')"
status=0
for b in modex/modex_bench toolkit/toolkit_bench intro/intro_bench music/music_bench \
    platform/scaler_bench; do
    echo
    echo "== $b"
    "$build/bench/$b" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true ||
        status=1
done
echo
echo "== the window's CPU use (bench/platform/window_cpu.sh)"
SDL_AUDIODRIVER=dummy "$here/platform/window_cpu.sh" "$build/intro/ruxintro" \
    "$build/bench/platform/window_floor" "$build/data" || status=1
echo
if why=$("$here/av/run.sh" --ready); then
    "$here/av/run.sh" "$build" || status=1
else
    echo "== picture against sound (bench/av): skipped, $why"
fi
echo
if [ -f "$here/../${WEB_BUILD:-build-web}/site/files.json" ] && "$here/../tools/web-ready"; then
    "$here/web/run.sh" || status=1
else
    echo "== the web build (bench/web): skipped, no site of make web or no Chromium"
fi
exit $status
