#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds GoogleTest and GoogleMock for Windows from the sources of Debian's googletest
# package (/usr/src/googletest) as static libraries, and installs them with their headers and
# CMake package files into PREFIX, where find_package(GTest) of a cross build finds them.
#
#   build-googletest.sh ARCH PREFIX        ARCH: x86_64 or i686
#
# Nothing is done when PREFIX already holds the libraries.
set -euo pipefail

if (($# != 2)) || [[ "$1" != x86_64 && "$1" != i686 ]]; then
  echo "usage: build-googletest.sh x86_64|i686 PREFIX" >&2
  exit 2
fi
arch=$1
mkdir -p "$2"
prefix=$(cd "$2" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source_dir=${GOOGLETEST_SOURCE:-/usr/src/googletest}
cache=${WINDOWS_SOURCE_CACHE:-$(dirname "$prefix")/sources}
jobs=${WINDOWS_BUILD_JOBS:-3}

libs=(gtest gtest_main gmock gmock_main)
complete=1
for lib in "${libs[@]}"; do
  [[ -f "$prefix/lib/lib$lib.a" ]] || complete=0
done
if ((complete)) && [[ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]]; then
  exit 0
fi

if [[ ! -f "$source_dir/CMakeLists.txt" ]]; then
  echo "build-googletest.sh: $source_dir is missing; run tools/windows/install-deps.sh" \
    "(package googletest)" >&2
  exit 1
fi

build_dir=$cache/googletest-build-$arch
rm -rf "$build_dir"
mkdir -p "$cache"
{
  cmake -S "$source_dir" -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -DWINE_RUN_PREFIX="$build_dir/wine-prefix" &&
    cmake --build "$build_dir" -j "$jobs" &&
    cmake --install "$build_dir"
} >"$build_dir.log" 2>&1 || { tail -50 "$build_dir.log" >&2; exit 1; }
echo "GoogleTest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null) for $arch is in $prefix" >&2
