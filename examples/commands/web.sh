#!/bin/sh
# The web build, from the top of the source tree, and a local server for its site.
set -e

make web        # installs em++, node and npm if missing, writes build-web/site
make web-test   # plays the site in headless Chromium and checks it stage by stage
make serve      # serves it at http://127.0.0.1:8000/ (SERVE_PORT=8080 for another port)
