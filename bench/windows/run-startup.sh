#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows start-up row of the benchmark table: builds the plain Win32 floor beside the
# Windows build and runs startup_wine.py on it and the program.
#
#   bash bench/windows/run-startup.sh WINDOWS_BUILD WINDOWS_DEPS_PREFIX OUT_FOLDER
#
# WINDOWS_BUILD holds the 64-bit pascal-loops.exe (make windows); WINDOWS_DEPS_PREFIX is the
# prefix with the 64-bit libjpeg-turbo for Windows (its x86_64 folder). BENCH_WINDOWS_RUNS starts
# of each program are measured (default 15).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: run-startup.sh WINDOWS_BUILD WINDOWS_DEPS_PREFIX OUT_FOLDER}" && pwd)
deps=${2:?usage: run-startup.sh WINDOWS_BUILD WINDOWS_DEPS_PREFIX OUT_FOLDER}
out=${3:?usage: run-startup.sh WINDOWS_BUILD WINDOWS_DEPS_PREFIX OUT_FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The picture and the manifest are the program's own; the resource script names them.
cat >"$out/plain_win32_window.rc" <<RC
BACKGROUND RCDATA "$source_dir/resources/background.jpg"
1 24 "$source_dir/packaging/windows/pascal-loops.exe.manifest"
RC
x86_64-w64-mingw32-windres "$out/plain_win32_window.rc" -O coff -o "$out/plain_win32_window.res.o"
x86_64-w64-mingw32-g++ -std=c++17 -O2 -municode -mwindows -s -static \
    -I"$deps/include" "$here/plain_win32_window.cpp" "$out/plain_win32_window.res.o" \
    -L"$deps/lib" -ljpeg -o "$out/plain_win32_window.exe"

python3 "$here/startup_wine.py" --ours "${BENCH_WINDOWS_OURS:-$build/pascal-loops.exe}" --floor "$out/plain_win32_window.exe" \
    --runs "${BENCH_WINDOWS_RUNS:-15}" --samples "$out/startup-wine.tsv" --prefix "$out/wine-prefix"
