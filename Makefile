# Entry points: `make demo` (the demo chat window; headless it writes demo.png)
# and `make test` (set up, build, run the tests). Build folders live in build/.
# `make fuzz` runs the libFuzzer target for FUZZ_SECONDS from the seed corpus;
# `make memcheck` runs the tests under valgrind.

MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CCACHE := $(shell command -v ccache 2>/dev/null)
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

.PHONY: all setup build test sanitize fuzz memcheck demo clean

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

# The fuzzer: clang with libFuzzer, ASan and UBSan, its own CMake project so
# the normal builds stay as they are. It runs on a scratch copy of the seed
# corpus; a crash, sanitizer report, leak or broken invariant fails the target.
FUZZ_SECONDS ?= 60
# Extra libFuzzer flags, e.g. -seed=1 for a repeatable run.
FUZZ_ARGS ?=
FUZZ_RUN := build/fuzz/run

build/fuzz/CMakeCache.txt:
	@scripts/setup fuzz
	cmake -S fuzz -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		$(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))

fuzz: build/fuzz/CMakeCache.txt
	@scripts/setup fuzz
	cmake --build build/fuzz --target lumbubble_fuzz -j $(JOBS)
	rm -rf $(FUZZ_RUN) && mkdir -p $(FUZZ_RUN)/corpus $(FUZZ_RUN)/artifacts
	cp fuzz/corpus/* $(FUZZ_RUN)/corpus/
	cd $(FUZZ_RUN) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
		../lumbubble_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=30 -print_final_stats=1 $(FUZZ_ARGS) \
			-artifact_prefix=artifacts/ corpus

# The test suite under valgrind memcheck, on a plain Debug build: any memory
# error or definite leak in a test program fails it. Regular expressions run
# without PCRE2's JIT, whose generated code valgrind cannot follow.
MEMCHECK_OPTIONS := --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=1 \
	--suppressions=$(CURDIR)/scripts/valgrind.supp --gen-suppressions=all --num-callers=30

build/memcheck/CMakeCache.txt:
	@scripts/setup memcheck
	cmake -S . -B build/memcheck -DCMAKE_BUILD_TYPE=Debug $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE))  \
		-DLUMBUBBLE_BUILD_BENCH=OFF

memcheck: build/memcheck/CMakeCache.txt
	@scripts/setup memcheck
	cmake --build build/memcheck -j $(JOBS)
	cd build/memcheck && QT_ENABLE_REGEXP_JIT=0 ctest --output-on-failure -j $(JOBS) --timeout 3000 \
		--overwrite MemoryCheckCommand=$$(command -v valgrind) \
		--overwrite "MemoryCheckCommandOptions=$(MEMCHECK_OPTIONS)" \
		-T memcheck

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
	QT_QPA_PLATFORM=offscreen build/bench/bench/lumbubble-soak --trim $(SOAK_ARGS)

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

# The benchmark once at N = 1000, to show it still builds and runs.
.PHONY: bench-ci
bench-ci: setup
	cmake -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build/bench --target lumbubble-bench -j $(JOBS)
	QT_QPA_PLATFORM=offscreen build/bench/bench/lumbubble-bench --n 1000 --runs 1 --json build/bench/bench-ci.json
