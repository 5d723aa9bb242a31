#!/bin/sh
# The commands README starts with, from the top of the source tree on a Debian 12 machine:
# play the intro, run every test, and the benchmarks. As root they install the missing
# Debian packages; as another user they print the `sudo apt-get install ...` line to run.
set -e

make run     # installs what is missing, builds, makes the data files, plays the intro
make test    # the same set-up, then every test, headless, the same again under the
             # sanitizers, and the fuzzers for 15 s each
make bench   # the benchmarks in a Release build, each figure beside its reference
