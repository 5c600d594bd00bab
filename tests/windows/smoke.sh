#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the Windows tool chain end to end: cross-builds libjpeg-turbo and GoogleTest for 64 and
# 32 bits, builds the smoke programs (tests/windows/smoke) with them, checks that they import
# only Windows' own DLLs, and runs them under Wine: the picture's size must be the one Linux
# reads from it, and the libjpeg round trips must pass; then the Wine runner is tested
# (tests/windows/wine-run.sh).
#
#   tests/windows/smoke.sh BUILD_DIR
#
# The libraries go to BUILD_DIR/deps/ARCH, the programs to BUILD_DIR/smoke-ARCH, and the Wine
# prefix is BUILD_DIR/wine-prefix.  The 32-bit programs are built and checked always, but run
# only where this machine can execute 32-bit code (set WINDOWS_REQUIRE_32BIT=1 to fail instead).
set -euo pipefail

if (($# != 1)); then
  echo "usage: smoke.sh BUILD_DIR" >&2
  exit 2
fi
mkdir -p "$1"
build=$(cd "$1" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tools=$repo/tools/windows
picture=$repo/resources/background.jpg
jobs=${WINDOWS_BUILD_JOBS:-3}

step_started=0
step() {
  step_started=$SECONDS
  echo "== $*"
}
done_step() {
  echo "   ($((SECONDS - step_started)) s)"
}

# The picture's real size, as Linux's own tools read it.
expected=$(identify -format '%w %h' "$picture")
echo "resources/background.jpg is $expected (width height) on Linux"

# Wine's 32-bit loader is a 32-bit Linux program; where the kernel runs none, it cannot start.
can_run_32bit=0
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  can_run_32bit=1
fi

for arch in x86_64 i686; do
  deps=$build/deps/$arch
  out=$build/smoke-$arch
  step "$arch: libjpeg-turbo and GoogleTest"
  "$tools/build-libjpeg.sh" "$arch" "$deps"
  "$tools/build-googletest.sh" "$arch" "$deps"
  done_step

  step "$arch: the smoke programs"
  cmake -S "$repo/tests/windows/smoke" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-$arch.cmake" \
    -DWINDOWS_DEPS_PREFIX="$deps" -DWINE_RUN_PREFIX="$build/wine-prefix" \
    -DSMOKE_PICTURE="$picture" -DSMOKE_EXPECTED_SIZE="$expected" >"$out.log" 2>&1 ||
    { cat "$out.log" >&2; exit 1; }
  cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 || { tail -40 "$out.log" >&2; exit 1; }
  "$tools/check-imports.sh" "$out/jpeg-size.exe" "$out/jpeg-size-test.exe" "$out/wine-run-probe.exe"
  done_step

  if [[ "$arch" == i686 ]] && ((can_run_32bit == 0)); then
    if [[ "${WINDOWS_REQUIRE_32BIT:-0}" == 1 ]]; then
      echo "i686: this machine cannot execute 32-bit programs, and WINDOWS_REQUIRE_32BIT=1" >&2
      exit 1
    fi
    echo "== i686: NOT RUN: this machine's kernel executes no 32-bit programs, so Wine's" \
      "32-bit loader cannot start; the programs were built and their imports checked"
    continue
  fi

  step "$arch: the smoke programs under Wine"
  # The picture read directly, beside ctest's run of the same, so that a failure shows both.
  actual=$("$tools/wine-run" --prefix "$build/wine-prefix" --timeout 120 "$out/jpeg-size.exe" "$picture" |
    tr -d '\r')
  if [[ "$actual" != "$expected" ]]; then
    echo "$arch: jpeg-size.exe read '$actual', Linux reads '$expected'" >&2
    exit 1
  fi
  echo "$arch: jpeg-size.exe under Wine reads $actual"
  # A Wine program now and then hangs as it ends, its work done; a test that timed out runs once
  # more (Makefile, test-windows).
  timeout 900 ctest --test-dir "$out" -j "$jobs" --timeout 180 --repeat after-timeout:2 --output-on-failure
  done_step
  if [[ "$arch" == x86_64 ]]; then
    step "the Wine runner"
    timeout 600 "$repo/tests/windows/wine-run.sh" "$build"
    done_step
  fi
done
echo "The Windows tool chain works."
