#!/bin/sh
# Builds bounce against a toolkit installed into $HOME/.local, through the CMake package and
# through pkg-config, and runs it. Run from the top of the source tree; README shows these
# lines.
set -e

cmake -S examples/standalone -B /tmp/bounce -DCMAKE_PREFIX_PATH=$HOME/.local
cmake --build /tmp/bounce
/tmp/bounce/bounce                            # in a window; a key ends it
/tmp/bounce/bounce --headless /tmp/bounce/png # four PNGs, no window

# The same with pkg-config (PKG_CONFIG_PATH names PREFIX/lib/pkgconfig for a prefix that
# pkg-config does not search).
export PKG_CONFIG_PATH=$HOME/.local/lib/pkgconfig
g++ -std=c++17 examples/standalone/main.cpp -o /tmp/bounce/pc-bounce \
    -DRUXINTRO_DATA="\"$(pkg-config --variable=datadir newtools)\"" \
    $(pkg-config --cflags --libs newtools-window)
/tmp/bounce/pc-bounce --headless /tmp/bounce/pc-png
