#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang in build-fuzz/, replays the seed corpora in fuzz/corpus/, and
# runs each target for a bounded time on a scratch copy of its corpus.
#
# Usage: fuzz/run-fuzzers.sh [SECONDS_PER_TARGET]   (default 60; 0 replays the corpora only)
# New inputs that a long run finds stay in the scratch folder it prints; crashes are written
# there as crash-* files and make the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_FUZZERS=ON -DBUILD_TESTING=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  >/dev/null
cmake --build "$build" --target question_file_fuzzer jpeg_fuzzer definition_fuzzer checker_fuzzer converter_fuzzer record_fuzzer class_list_fuzzer

export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
scratch=$(mktemp -d /tmp/pascal-loops-fuzz-XXXXXX)
echo "Fuzzing in $scratch"
status=0
# The checker reads question files: it is fuzzed on the reader's corpus.
for target in question_file jpeg definition checker converter record class_list; do
  fuzzer=$PWD/$build/fuzz/${target}_fuzzer
  corpus=$PWD/fuzz/corpus/$target
  [[ $target == checker ]] && corpus=$PWD/fuzz/corpus/question_file
  mkdir -p "$scratch/$target/corpus" "$scratch/$target/artifacts"
  # Every seed, and every crasher kept from earlier runs, must pass.
  if ! "$fuzzer" -runs=0 -artifact_prefix="$scratch/$target/artifacts/" "$corpus" >"$scratch/$target/replay.log" 2>&1; then
    echo "$target: the corpus replay failed; see $scratch/$target/replay.log" >&2
    status=1
    continue
  fi
  echo "$target: corpus replayed ($(ls "$corpus" | wc -l) inputs)"
  if ((seconds > 0)); then
    if "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$scratch/$target/artifacts/" "$scratch/$target/corpus" "$corpus" \
        >"$scratch/$target/fuzz.log" 2>&1; then
      runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$scratch/$target/fuzz.log")
      echo "$target: ${seconds}s, ${runs:-?} runs, no failure"
    else
      echo "$target: the fuzzer found a failure; see $scratch/$target/fuzz.log and $scratch/$target/artifacts/" >&2
      status=1
    fi
  fi
done
exit $status
