#!/bin/sh
# Builds the guide's programs as the package ruxintro-dev ships them, into folders of one's
# own: with CMake and with make through pkg-config, each with the window and without it (no
# SDL2 needed), and runs one of them headless. The guide shows these lines.
set -e
guide=/usr/share/doc/ruxintro-dev/examples/guide

cmake -S $guide -B /tmp/guide                     # with the window
cmake --build /tmp/guide
/tmp/guide/03_sprite                              # in a window, a key for each picture
/tmp/guide/03_sprite --headless /tmp/guide/png    # its PNGs, no window
cmake -S $guide -B /tmp/guide-headless -DGUIDE_WINDOW=OFF
cmake --build /tmp/guide-headless                 # without SDL2: --headless DIR only

mkdir -p /tmp/guide-make /tmp/guide-make-headless
make -C /tmp/guide-make -f $guide/Makefile        # through pkg-config, with the window
make -C /tmp/guide-make-headless -f $guide/Makefile WINDOW=no
