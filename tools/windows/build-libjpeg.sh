#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds libjpeg-turbo for Windows from Debian's own source package, as a static library
# with its SIMD code (assembled by nasm), and installs the library and its headers into PREFIX.
#
#   build-libjpeg.sh ARCH PREFIX        ARCH: x86_64 or i686
#
# The source package is fetched once with "apt-get source" into a cache folder (default:
# "sources" beside PREFIX, or $WINDOWS_SOURCE_CACHE) and reused.  Nothing is done when PREFIX
# already holds the library.
set -euo pipefail

if (($# != 2)) || [[ "$1" != x86_64 && "$1" != i686 ]]; then
  echo "usage: build-libjpeg.sh x86_64|i686 PREFIX" >&2
  exit 2
fi
arch=$1
mkdir -p "$2"
prefix=$(cd "$2" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${WINDOWS_SOURCE_CACHE:-$(dirname "$prefix")/sources}
jobs=${WINDOWS_BUILD_JOBS:-3}

if [[ -f "$prefix/lib/libjpeg.a" && -f "$prefix/include/jpeglib.h" ]]; then
  exit 0
fi

for tool in nasm dpkg-source cmake ninja "$arch-w64-mingw32-gcc-posix"; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-libjpeg.sh: $tool is missing; run tools/windows/install-deps.sh" >&2
    exit 1
  fi
done

# The two word sizes may be built at the same time; they fetch the sources one after the other.
mkdir -p "$cache"
exec {lock_fd}>"$cache/.libjpeg-turbo.lock"
flock -w 600 "$lock_fd"
source_dir=$(find "$cache" -maxdepth 1 -type d -name 'libjpeg-turbo-[0-9]*' -print -quit)
if [[ -z "$source_dir" || ! -f "$source_dir/CMakeLists.txt" ]]; then
  if ! (cd "$cache" && timeout 600 apt-get source -q libjpeg-turbo >"$cache/libjpeg-turbo-source.log" 2>&1); then
    echo "build-libjpeg.sh: apt-get source libjpeg-turbo failed; does apt have a deb-src line" \
      "for Debian main (tools/windows/install-deps.sh adds one)?" >&2
    cat "$cache/libjpeg-turbo-source.log" >&2
    exit 1
  fi
  source_dir=$(find "$cache" -maxdepth 1 -type d -name 'libjpeg-turbo-[0-9]*' -print -quit)
fi
flock -u "$lock_fd"

build_dir=$cache/libjpeg-turbo-build-$arch
rm -rf "$build_dir"
cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
  -DCMAKE_ASM_NASM_COMPILER=nasm \
  -DWINE_RUN_PREFIX="$build_dir/wine-prefix" >"$build_dir.log" 2>&1 ||
  { cat "$build_dir.log" >&2; exit 1; }
# Only the library: the command-line tools and the test programs are not needed.
cmake --build "$build_dir" --target jpeg-static -j "$jobs" >>"$build_dir.log" 2>&1 ||
  { tail -50 "$build_dir.log" >&2; exit 1; }

mkdir -p "$prefix/lib" "$prefix/include"
cp "$build_dir/libjpeg.a" "$prefix/lib/libjpeg.a"
cp "$build_dir/jconfig.h" "$source_dir/jpeglib.h" "$source_dir/jerror.h" "$source_dir/jmorecfg.h" \
  "$prefix/include/"
echo "libjpeg-turbo $(basename "$source_dir" | sed 's/^libjpeg-turbo-//') for $arch is in $prefix" >&2
