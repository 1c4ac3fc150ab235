# Entry points: `make demo` (the demo chat window; headless it writes demo.png)
# and `make test` (set up, build, run the tests). Build folders live in build/.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CCACHE := $(shell command -v ccache 2>/dev/null)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

.PHONY: all setup build test sanitize demo clean

all: build

setup:
	@scripts/setup

build/release/CMakeCache.txt: | setup
	cmake -S . -B build/release $(CMAKE_FLAGS)

build: setup build/release/CMakeCache.txt
	cmake --build build/release -j $(JOBS)

test: build
	cd build/release && ctest --output-on-failure -j $(JOBS)

build/sanitize/CMakeCache.txt: | setup
	cmake -S . -B build/sanitize $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DLUMBUBBLE_SANITIZE=ON

sanitize: setup build/sanitize/CMakeCache.txt
	cmake --build build/sanitize -j $(JOBS)
	cd build/sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
		ctest --output-on-failure -j $(JOBS)

demo: build
	@scripts/run-demo build/release

clean:
	rm -rf build

# `make bench` compares the view with two Qt chat logs at N = 1000 and 10000
# (Release build in build/bench, offscreen); more sizes or options with e.g.
# BENCH_ARGS="--n 1000,10000,100000". `make soak` fills, scrolls, selects,
# copies and clears 100000 entries three times (options in SOAK_ARGS).
.PHONY: bench soak

bench: setup
	cmake -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/bench --target lumbubble-bench -j $(JOBS)
	QT_QPA_PLATFORM=offscreen build/bench/bench/lumbubble-bench --json build/bench/bench-results.json $(BENCH_ARGS)

soak: setup
	cmake -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/bench --target lumbubble-soak -j $(JOBS)
	QT_QPA_PLATFORM=offscreen build/bench/bench/lumbubble-soak $(SOAK_ARGS)

# Package checks. `make install-check` installs into a temporary prefix, builds
# examples/consumer against it (find_package and pkg-config) and runs it, also
# on the second host implementation in tests/althost; `make check-exports`
# checks that liblumbubble exports its public classes and no internal ones;
# `make theme-doc` regenerates the style-key table of docs/theme.md.
.PHONY: install-check check-exports theme-doc

install-check: build
	JOBS=$(JOBS) scripts/check-install build/release

check-exports: build
	scripts/check-exports build/release/src/liblumbubble.so

theme-doc: build/release/CMakeCache.txt
	JOBS=$(JOBS) scripts/update-theme-doc build/release
