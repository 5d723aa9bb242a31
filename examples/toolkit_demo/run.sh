#!/bin/sh
# Runs the toolkit demo from the data folder of a build, where its files are: in a window, or
# with --headless into /tmp/tour. From the top of the source tree, after `cmake --build build`.
set -e

if [ "$1" = --headless ]; then
    cd build/data && ../examples/toolkit_demo/toolkit_demo --headless /tmp/tour   # one PNG per scene
else
    cd build/data && ../examples/toolkit_demo/toolkit_demo            # a key for each scene, Esc ends
fi
