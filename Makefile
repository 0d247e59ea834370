# The two set-up commands of the README. Each installs what it needs first.
BUILD ?= build
CONFIG ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# make install: PREFIX and DESTDIR as usual.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build configure deps deps-test bench bench-desktop clean install uninstall package

run: deps build
	$(BUILD)/bin/vellicor

test: deps-test build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps-test build
	$(BUILD)/bin/vellicor-bench

# The real game under a virtual display: CPU, memory, start-up, frame intervals.
bench-desktop: deps-test build
	tests/bench/desktop_bench.sh $(BUILD)/bin/vellicor

deps:
	@tools/install-deps.sh build run

deps-test:
	@tools/install-deps.sh build run test

configure:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(CONFIG)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/uninstall.cmake

# The Debian package vellicor_VERSION_ARCH.deb, in the build folder.
package: deps build
	cmake --build $(BUILD) --target package
