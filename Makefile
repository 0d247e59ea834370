# The two set-up commands of the README. Each installs what it needs first.
BUILD ?= build
CONFIG ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# make install: PREFIX and DESTDIR as usual.
PREFIX ?= /usr/local
DESTDIR ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# make bench-desktop: seconds of aiming measured, the window's size
# (SIZE=1600x1000; empty: the start size) and the view (VIEW=sharp or
# stretched; empty: as the settings say).
BENCH_SECONDS ?= 20
SIZE ?=
VIEW ?=

.PHONY: run game test build build-tests configure configure-tests deps deps-test bench bench-desktop fuzz clean install uninstall package

# The player's command: the game and what it opens, nothing that needs a test
# package, so a machine with only the build and run groups plays.
run: deps game
	$(BUILD)/bin/vellicor

test: deps-test build-tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-test build-tests
	$(BUILD)/bin/vellicor-bench

# The real game under a virtual display: CPU, memory, start-up, frame intervals.
bench-desktop: deps-test build-tests
	BENCH_VIEW=$(VIEW) tests/bench/desktop_bench.sh $(BUILD)/bin/vellicor $(BENCH_SECONDS) $(SIZE)

# Each fuzz target of tests/fuzz for FUZZ_SECONDS, built with clang's libFuzzer
# and the sanitizers in a build folder of its own.
fuzz: deps-test
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLICOR_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vellicor-fuzz
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

deps:
	@tools/install-deps.sh build run

deps-test:
	@tools/install-deps.sh build run test

# A first configure leaves the tests out (they need GoogleTest and Google
# Benchmark, which only the test group installs); a folder configured with
# them keeps them.
configure:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CONFIG) -DBUILD_TESTING=OFF

# The same folder with the tests switched on (again, if `make run` made it).
configure-tests:
	@if ! test -f $(BUILD)/build.ninja || grep -q '^BUILD_TESTING:BOOL=OFF' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CONFIG) -DBUILD_TESTING=ON; fi

# The game, its generated pictures and sounds, its help page.
game: configure
	cmake --build $(BUILD) -j $(JOBS) --target vellicor-game vellicor-assets vellicor-help

# Everything the folder is configured for.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-tests: configure-tests
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/uninstall.cmake

# The Debian package vellicor_VERSION_ARCH.deb, in the build folder.
package: deps build
	cmake --build $(BUILD) --target package
