#!/bin/sh
# Installing: the Debian package of the intro, the tools and the toolkit, or the toolkit
# built here into a prefix. From the top of the source tree.
set -e

# The Debian packages: make package writes them into build-package/packages, and apt
# installs each with the libraries it needs.
make package
cd build-package/packages
sudo apt install ./ruxintro_0.2.0_amd64.deb
sudo apt install ./ruxintro-dev_0.2.0_amd64.deb   # only to build against the toolkit
sudo apt install ffmpeg                           # only for ruxrender --video
cd ../..

# Or from this tree: the libraries, headers, CMake package, pkg-config files, tools and data.
make install                        # into /usr/local, as root
make install PREFIX=$HOME/.local    # or: cmake --install build --prefix $HOME/.local
