#!/bin/sh
# The modders' loop (docs/modding.md), command for command: a folder of one's own made from
# the shipped data, a credit exported, edited, converted back, checked and previewed, then a
# song of one's own brought in. Into OUT (by default /tmp/rux-mod), from the top of the
# source tree after `cmake --build build`; SONG names a ProTracker module to bring in.
set -e
OUT=${1:-/tmp/rux-mod}
BUILD=${BUILD:-$PWD/build}
DATA=${DATA:-$BUILD/data}
PATH=$BUILD/tools/ruxrender:$BUILD/tools/ruxtool:$PATH
mkdir -p "$OUT"
cd "$OUT"

# A folder of one's own.
mkdir mymod
cp $DATA/*.pal $DATA/*.spr $DATA/*.amf mymod
ruxtool check mymod

# Export a picture, edit it, bring it back.
ruxtool spr2png mymod/harto.spr harto.png
convert harto.png -flop harto.png         # or open harto.png in your own editor
ruxtool png2spr --pal mymod/intro2.pal harto.png mymod/harto.spr
ruxtool check mymod

# Look at it: the moment a credit comes, and every credit at once.
ruxrender --data mymod --at 2:0 --png moment.png
ruxrender --data mymod --credits credits

# A song of one's own: here the one SONG names.
cp "$SONG" song.mod
ruxtool mod2amf song.mod mymod/ruxintro.amf
ruxtool check mymod
ruxrender --data mymod --at 4:0 --png music-moment.png
