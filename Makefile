# RUXINTRO: `make run` plays the intro in a window, `make test` runs every test headless, once
# more under the sanitizers and once in a build of the toolkit without the window, and then
# each fuzz target briefly, `make fuzz` runs the fuzz targets longer, `make bench` the
# benchmarks (`make bench-deps` installs what the last of them, picture against sound, needs),
# `make preview` renders a few frames of the show to PNG in build/preview, `make web` builds
# the browser's site (below) and `make serve` serves it, `make install` installs the toolkit, the tools and the data into
# PREFIX, `make package` writes the Debian packages ruxintro and ruxintro-dev into
# build-package/packages (`sudo apt install ./build-package/packages/ruxintro_VERSION_amd64.deb`
# installs one), `make docs` writes the reference pages into build/docs/html. Each first makes
# sure the Debian packages it needs are installed.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo

# The Debian packages, in three sets. The build's: the compilers, CMake, the libraries,
# help2man (the man pages), dpkg-dev, file and git (the packages: dpkg-buildflags,
# dpkg-shlibdeps, the time of the last commit), doxygen (the reference pages) and ffmpeg (`make
# run` without a display); `make run` and `make package` install only these. The tests'
# (`make test`: gtest, and Google Benchmark, as the test build compiles the benchmarks too; a
# display, sound servers, picture and sound tools, the package checkers) and the benchmarks'
# (`make bench`), each beside the build's.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev libpng-dev \
                  zlib1g-dev libcli11-dev nlohmann-json3-dev libpulse-dev libpipewire-0.3-dev \
                  help2man dpkg-dev file git doxygen ffmpeg
TEST_PACKAGES := libgtest-dev libbenchmark-dev xvfb xdotool imagemagick sox pulseaudio \
                 pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon \
                 lintian desktop-file-utils man-db
BENCH_PACKAGES := libbenchmark-dev xvfb
FUZZ_PACKAGES := clang libclang-rt-14-dev

# A build that `make run` (or preview, install, docs, web) configures first has no tests and
# no benchmarks, which need the other sets; `make test` configures it with both, and a build
# configured so keeps them.
FIRST_FLAGS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DRUX_TESTS=OFF -DRUX_BENCH=OFF)
TEST_FLAGS = -DRUX_TESTS=ON -DRUX_BENCH=ON -DRUX_PACKAGE_BUILD=$(abspath $(PACKAGE_BUILD))

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
ifneq ($(CI),)
CMAKE_FLAGS += -DRUX_WERROR=ON
endif

# The sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer): `make test`
# runs the whole suite in it too and fails on any report (tools/run-sanitized-tests).
SANITIZE_BUILD ?= build-asan

# The toolkit alone (-DRUX_WINDOW=OFF): the toolkit, the formats, the headless host, the tools
# and the data files, configured, built and tested where SDL2, libpulse and libpipewire-0.3
# cannot be found (tools/without-window; SDL2's CMake package disabled, which nothing there
# asks for); `make test` runs its suite too.
ALONE_BUILD ?= build-alone
ALONE_FLAGS := -DRUX_WINDOW=OFF -DRUX_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON

# The fuzz build (clang, libFuzzer, the sanitizers). `make test` runs each target for
# TEST_FUZZ_SECONDS on a fresh copy of its seeds; `make fuzz` for FUZZ_SECONDS each on the
# corpora kept in $(FUZZ_BUILD)/corpus. FUZZ_JOBS targets run at a time: one a core, at most 4.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
TEST_FUZZ_SECONDS ?= 15
FUZZ_JOBS ?= $(shell n=$$(nproc); echo $$((n < 4 ? n : 4)))

# Where `make install` puts the libraries, headers, tools and data.
PREFIX ?= /usr/local

# `make package`: the Debian packages (CPack, package/deb/) from a build of their own in
# PACKAGE_BUILD, for /usr, without the tests and benchmarks, with Debian's hardening flags, the
# same bytes from any clone at any time (tools/make-packages), into PACKAGE_DIR. The package
# tests of `make test` (tests/package) build them in the same folder the same way, and once
# more from a copy elsewhere to compare.
PACKAGE_BUILD ?= build-package
PACKAGE_DIR ?= $(PACKAGE_BUILD)/packages

# `make bench`: the benchmarks in a Release build of their own, without the tests, each
# figure beside its reference (bench/run.sh). Its last benchmark, picture against sound (bench/av),
# runs when the packages of `make bench-deps` are installed.
BENCH_BUILD ?= build-bench
AV_PACKAGES := xvfb xdotool ffmpeg pulseaudio pulseaudio-utils pipewire pipewire-bin \
               pipewire-pulse wireplumber dbus-daemon stress-ng python3-numpy python3-scipy \
               libx11-dev libpulse-dev

# The frames of `make preview`: the first PREVIEW_FRAMES retraces, one PNG every PREVIEW_EVERY,
# and each credit change with their contact sheet, of the data folder DATA (a modder's own
# folder, or the generated one).
PREVIEW_FRAMES ?= 1200
PREVIEW_EVERY ?= 200
DATA ?= $(BUILD)/data

.PHONY: run test fuzz bench preview build test-build sanitize-build fuzz-build \
    alone-build deps test-deps fuzz-deps bench-packages bench-deps clean install package docs
# One recipe at a time: the builds are parallel themselves, and apt-get must not run twice.
.NOTPARALLEL:

# Without a display there is no window to play in: the show goes to build/ruxintro.mp4.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	    cd $(BUILD)/data && ../intro/ruxintro; \
	else \
	    echo "No display: rendering the show to $(BUILD)/ruxintro.mp4"; \
	    $(BUILD)/tools/ruxrender/ruxrender --data $(BUILD)/data --video $(BUILD)/ruxintro.mp4 && \
	    echo "The show with its sound is in $(abspath $(BUILD))/ruxintro.mp4"; \
	fi

test: test-deps fuzz-deps web-deps test-build sanitize-build fuzz-build alone-build
	ctest --test-dir $(BUILD) --output-on-failure -j4
	./tools/run-sanitized-tests $(SANITIZE_BUILD)
	./tools/without-window ctest --test-dir $(ALONE_BUILD) --output-on-failure -j4
	./tools/run-fuzzers -j $(FUZZ_JOBS) $(FUZZ_BUILD) $(TEST_FUZZ_SECONDS)
	$(MAKE) web-test

fuzz: fuzz-build
	./tools/run-fuzzers -j $(FUZZ_JOBS) $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_BUILD)/corpus

bench: bench-packages
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUX_TESTS=OFF -DRUX_BENCH=ON
	cmake --build $(BENCH_BUILD)
	./bench/run.sh $(BENCH_BUILD)

preview: build
	rm -rf $(BUILD)/preview
	$(BUILD)/tools/ruxrender/ruxrender --data "$(DATA)" --stop-after $(PREVIEW_FRAMES) \
	    --png-dir $(BUILD)/preview --png-every $(PREVIEW_EVERY)
	$(BUILD)/tools/ruxrender/ruxrender --data "$(DATA)" --credits $(BUILD)/preview/credits

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(FIRST_FLAGS)
	cmake --build $(BUILD)

# The build of `make test`: with the tests and the benchmarks, and the package tests' packages
# where `make package` makes them.
test-build: test-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(TEST_FLAGS)
	cmake --build $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: deps
	./tools/make-packages . $(PACKAGE_BUILD) $(PACKAGE_DIR) $(if $(CI),-DRUX_WERROR=ON)
	@echo "The Debian packages are in $(abspath $(PACKAGE_DIR)):"
	@ls -1 $(abspath $(PACKAGE_DIR))/*.deb

docs: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(FIRST_FLAGS)
	cmake --build $(BUILD) --target docs

# Built with clang, like the fuzz build: with clang the sanitizer build is half the work of
# gcc's, and all of the code, tests included, is compiled by both compilers.
sanitize-build: test-deps fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) $(CMAKE_FLAGS) -DRUX_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)

alone-build: test-deps
	./tools/without-window cmake --no-warn-unused-cli -S . -B $(ALONE_BUILD) $(CMAKE_FLAGS) \
	    $(ALONE_FLAGS)
	./tools/without-window cmake --build $(ALONE_BUILD)

# Only the fuzz targets and their seed writers: the sanitizer build compiles the rest with
# clang already.
fuzz-build: fuzz-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_FLAGS) -DRUX_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzzers

deps:
	@./tools/ensure-packages $(BUILD_PACKAGES)

test-deps:
	@./tools/ensure-packages $(BUILD_PACKAGES) $(TEST_PACKAGES)

fuzz-deps:
	@./tools/ensure-packages $(BUILD_PACKAGES) $(FUZZ_PACKAGES)

bench-packages:
	@./tools/ensure-packages $(BUILD_PACKAGES) $(BENCH_PACKAGES)

bench-deps:
	@./tools/ensure-packages $(BUILD_PACKAGES) $(BENCH_PACKAGES) $(AV_PACKAGES)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(ALONE_BUILD) $(PACKAGE_BUILD)

# Rewrites the golden traces in tests/golden from this build and shows what changed; only for
# a deliberate change of the picture or the show (tests/golden/README.md).
.PHONY: golden
golden: build
	./tests/golden/update.sh $(BUILD)

# ---- the web build ------------------------------------------------------------------------
# `make web` writes build-web/site, a folder any static web server can serve; `make web-test`
# plays it in headless Chromium. Debian's emscripten runs its tools with the machine's node
# and needs Debian's node modules, which NODE_PATH names where node is not Debian's own.
WEB_BUILD ?= build-web
WEB_COMMANDS := em++:emscripten emcmake:emscripten node:nodejs npm:npm
WEB_ENV := NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: web web-test web-deps web-data serve bench-web
# A `make web` with nothing changed does no work: npm installs only when the package files
# changed (a stamp in node_modules), each build is configured only when it has no build.ninja
# (ninja reconfigures it itself when its CMake files change) or, for the web build, when it was
# configured with another native build's data, and ninja copies only what changed.
NPM_STAMP := node_modules/.ruxintro-npm-stamp
WEB_DATA_FROM := $(abspath $(BUILD))/data
WEB_CONFIGURE = emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRUX_DATA_FROM=$(WEB_DATA_FROM) -DRUX_WEB_OPENMPT=$$WEB_OPENMPT

web: web-data $(NPM_STAMP)
	@./tools/ensure-commands $(WEB_COMMANDS)
	@WEB_OPENMPT=$$(./tools/web-libopenmpt) || exit 1; \
	if ! grep -qxF 'RUX_DATA_FROM:PATH=$(WEB_DATA_FROM)' $(WEB_BUILD)/CMakeCache.txt 2>/dev/null \
	    || ! grep -qxF "RUX_WEB_OPENMPT:PATH=$$WEB_OPENMPT" $(WEB_BUILD)/CMakeCache.txt \
	    || [ ! -f $(WEB_BUILD)/build.ninja ]; then \
	    echo "$(WEB_CONFIGURE)"; $(WEB_ENV) $(WEB_CONFIGURE) || exit 1; \
	fi
	$(WEB_ENV) cmake --build $(WEB_BUILD)
	@echo "The site is in $(WEB_BUILD)/site; make serve serves it at http://$(SERVE_HOST):$(SERVE_PORT)/"

$(NPM_STAMP): package.json package-lock.json
	@./tools/ensure-commands $(WEB_COMMANDS)
	npm ci --no-audit --no-fund --loglevel=error
	touch $@

# The data files, made by the native generators, the native programs the web tests compare
# with, and the site's icons.
# rux_steps, which the web tests compare with, is in a build with the tests.
web-data: deps
	@[ -f $(BUILD)/build.ninja ] || { echo "cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(FIRST_FLAGS)"; \
	    cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(FIRST_FLAGS); }
	cmake --build $(BUILD) --target datafiles ruxrender \
	    $$(grep -qx 'RUX_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt && echo rux_steps)

# `make serve` serves the site with its precompressed files, from our own server over node's
# standard library (tools/serve-site.mjs), at SERVE_HOST:SERVE_PORT.
SERVE_HOST ?= 127.0.0.1
SERVE_PORT ?= 8000
serve: web
	node tools/serve-site.mjs --host $(SERVE_HOST) --port $(SERVE_PORT) $(WEB_BUILD)/site

# The web build's benchmarks (bench/web/run.sh): the site's weight on the wire, the time to
# the prompt on slow links, the time per retrace.
bench-web: web
	@./tools/ensure-commands chromium:chromium
	./bench/web/run.sh

# With the tests' build configured first, for rux_steps.
web-test: test-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(TEST_FLAGS)
	$(MAKE) web
	@./tools/ensure-commands chromium:chromium
	node --test --test-concurrency=1 tests/web/

web-deps:
	@./tools/ensure-commands $(WEB_COMMANDS) chromium:chromium
