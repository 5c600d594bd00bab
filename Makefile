# SPDX-License-Identifier: GPL-3.0-or-later
# The two set-up commands of the README: `make run` and `make test`. Both install what the
# machine lacks, build, and then start the program or run every test headless.

BUILD ?= build
JOBS ?= 2

.PHONY: run test build deps test-sanitizers fuzz-check bench

deps:
	bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The program reads its question file from the folder it starts in: the sample folder holds one.
run: build
	cd sample && exec ../$(BUILD)/pascal-loops

# Every test of the ordinary build, the fuzz targets over their corpora for a minute each, and the
# whole suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-check
	$(MAKE) test-sanitizers

fuzz-check: deps
	bash fuzz/run-fuzzers.sh 60

SANITIZE = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The packaging checks test scripts and the package, not memory: they run in the ordinary build.
test-sanitizers: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=$(SANITIZE)"
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -E '^Packaging\.'

# Benchmarks: an optimised build of its own, then one table of ratios (bench/README.md).
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF
	cmake --build build-bench --target benchmarks -j $(JOBS)
	bash bench/run-benchmarks.sh build-bench
