# SPDX-License-Identifier: GPL-3.0-or-later
# The two set-up commands of the README: `make run` and `make test`. Both install what the
# machine lacks, build, and then start the program or run every test headless.

BUILD ?= build
JOBS ?= 2

.PHONY: run test build deps test-sanitizers fuzz-check bench windows test-windows

deps:
	bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# The program reads its question file from the folder it starts in: the sample folder holds one.
run: build
	cd sample && exec ../$(BUILD)/pascal-loops

# Every test of the ordinary build, the fuzz targets over their corpora for a minute each, and the
# whole suite once more built with AddressSanitizer and UndefinedBehaviorSanitizer. Each ctest run
# goes through tests/support/contained.py: whatever a test started and left running is ended,
# and named, when the run ends.
CONTAINED = python3 $(CURDIR)/tests/support/contained.py --
test: build
	cd $(BUILD) && $(CONTAINED) ctest --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-check
	$(MAKE) test-sanitizers
	$(MAKE) test-windows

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
	cd build-asan && $(SANITIZER_ENV) $(CONTAINED) ctest --output-on-failure -j $(JOBS) -E '^Packaging\.'

# Benchmarks: an optimised build of its own, then one table of ratios (bench/README.md). The
# Windows start-up row measures the Windows build (make windows) under Wine.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF
	cmake --build build-bench --target benchmarks -j $(JOBS)
	WINDOWS_BUILD=$(WINDOWS_BUILD) WINDOWS_DEPS=$(WINDOWS_DEPS) bash bench/run-benchmarks.sh build-bench

# The program for Windows, cross-built with mingw-w64 on the Win32 back end: the 64-bit
# build-windows/pascal-loops.exe, pascal-loops-check.exe and pascal-loops-results.exe, their 32-bit builds in
# build-windows/i686/, and the installer build-windows/pascal-loops-setup.exe. libjpeg-turbo is
# built from Debian's source package and GoogleTest from Debian's sources, both for Windows.
WINDOWS_BUILD ?= build-windows
WINDOWS_DEPS = $(CURDIR)/$(WINDOWS_BUILD)/deps
WINDOWS_EXES = pascal-loops.exe pascal-loops-check.exe pascal-loops-results.exe
windows:
	bash tools/windows/install-deps.sh
	for arch in x86_64 i686; do \
	  WINDOWS_BUILD_JOBS=$(JOBS) bash tools/windows/build-libjpeg.sh $$arch $(WINDOWS_DEPS)/$$arch || exit 1; \
	  WINDOWS_BUILD_JOBS=$(JOBS) bash tools/windows/build-googletest.sh $$arch $(WINDOWS_DEPS)/$$arch || exit 1; \
	done
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DWINDOWS_DEPS_PREFIX=$(WINDOWS_DEPS)/x86_64 -DWINE_RUN_PREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix \
	  -DLINUX_BUILD_DIR=$(CURDIR)/$(BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cmake -S . -B $(WINDOWS_BUILD)/i686 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-i686.cmake -DWINDOWS_DEPS_PREFIX=$(WINDOWS_DEPS)/i686
	cmake --build $(WINDOWS_BUILD)/i686 -j $(JOBS) --target $(basename $(WINDOWS_EXES))
	bash tools/windows/check-imports.sh $(addprefix $(WINDOWS_BUILD)/,$(WINDOWS_EXES)) \
	  $(addprefix $(WINDOWS_BUILD)/i686/,$(WINDOWS_EXES))
	makensis -V2 -INPUTCHARSET UTF8 -DPROGRAM_EXE=$(CURDIR)/$(WINDOWS_BUILD)/pascal-loops.exe \
	  -DCHECKER_EXE=$(CURDIR)/$(WINDOWS_BUILD)/pascal-loops-check.exe \
	  -DRESULTS_EXE=$(CURDIR)/$(WINDOWS_BUILD)/pascal-loops-results.exe \
	  -DOUTFILE=$(CURDIR)/$(WINDOWS_BUILD)/pascal-loops-setup.exe packaging/windows/pascal-loops.nsi

# The Windows build's tests under Wine: the tool chain's smoke test, then the platform's and the
# checker's tests, the program read off the screen and the installer, every wait bounded. Now and
# then a Wine program hangs as it ends, its work done (about one run in two hundred here, under
# load): a test that timed out runs once more; a test that failed does not. The Windows results
# tool is compared with the Linux one on the same journal: the Linux tool and journal writer are
# built first.
test-windows: windows
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target pascal-loops-results journal_writer_helper
	timeout 900 $(CONTAINED) bash tests/windows/smoke.sh $(WINDOWS_BUILD)
	cd $(WINDOWS_BUILD) && timeout 1800 $(CONTAINED) ctest --output-on-failure -j $(JOBS) --repeat after-timeout:2
