# RUXINTRO: `make run` plays the intro in a window, `make test` runs every test headless,
# `make preview` renders a few frames of the show to PNG in build/preview. Each first makes
# sure the Debian packages the build needs are installed.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libopenmpt-dev libgtest-dev \
            libbenchmark-dev libpng-dev zlib1g-dev libcli11-dev nlohmann-json3-dev xvfb xdotool \
            imagemagick sox
FUZZ_PACKAGES := clang libclang-rt-14-dev

CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
ifneq ($(CI),)
CMAKE_FLAGS += -DRUX_WERROR=ON
endif

# The frames of `make preview`: the first PREVIEW_FRAMES retraces, one PNG every PREVIEW_EVERY.
PREVIEW_FRAMES ?= 1200
PREVIEW_EVERY ?= 200

.PHONY: run test preview build deps fuzz-deps clean

run: build
	cd $(BUILD)/data && ../intro/ruxintro

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j4

preview: build
	rm -rf $(BUILD)/preview
	$(BUILD)/tools/ruxrender/ruxrender --data $(BUILD)/data --stop-after $(PREVIEW_FRAMES) \
	    --png-dir $(BUILD)/preview --png-every $(PREVIEW_EVERY)

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD)

deps:
	@./tools/ensure-packages $(PACKAGES)

fuzz-deps:
	@./tools/ensure-packages $(PACKAGES) $(FUZZ_PACKAGES)

clean:
	rm -rf $(BUILD)

# Rewrites the golden traces in tests/golden from this build and shows what changed; only for
# a deliberate change of the picture or the show (tests/golden/README.md).
.PHONY: golden
golden: build
	./tests/golden/update.sh $(BUILD)
