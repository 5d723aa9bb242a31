#!/bin/sh
# Makes docs/show.png, the picture at the top of README: frame 1260 of the show, "GAME BY
# HARTO" over the sea, rendered at 1600 x 1200 (each pixel 5 x 6) and scaled to 640 x 480.
# From the top of the source tree, after `cmake --build build`.
set -e
rm -rf /tmp/rux-show
build/tools/ruxrender/ruxrender --data build/data --png-dir /tmp/rux-show --png-every 1260 --stop-after 1261 --png-scale
ffmpeg -loglevel error -y -i /tmp/rux-show/frame_01260.png -vf scale=640:480:flags=area docs/show.png
