#!/bin/sh
# A few commands of each tool, on the data files a build made (build/data), into OUT (by
# default /tmp/rux-tools). From the top of the source tree, after `cmake --build build`.
set -e
OUT=${1:-/tmp/rux-tools}
mkdir -p "$OUT"
cd "$OUT"
BUILD=${BUILD:-$OLDPWD/build}
PATH=$BUILD/tools/ruxrender:$BUILD/tools/ruxtool:$PATH
DATA=$BUILD/data

# ruxrender: the show headless, as fast as the machine allows.
ruxrender --data $DATA --png-dir frames --png-every 70         # a PNG a second of the show
ruxrender --data $DATA --stop-after 1400 --wav show.wav --trace trace.tsv

# ruxtool: a data folder checked, a sprite to PNG and back, the music as JSON.
ruxtool check $DATA
ruxtool spr2png $DATA/harto.spr harto.png
ruxtool png2spr harto.png harto.spr --pal $DATA/intro2.pal
ruxtool amf-info $DATA/ruxintro.amf > music.json
