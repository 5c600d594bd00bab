#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark of bench/ from an optimised build and prints one table of ratios.
#
#   bash bench/run-benchmarks.sh BUILD_FOLDER
#
# BUILD_FOLDER is a build configured with -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON in
# which the "benchmarks" target has been built. The raw output of every benchmark (Google
# Benchmark's own report, the per-run start-up samples) is kept in BUILD_FOLDER/bench-results/.
#
# Settings from the environment:
#   BENCH_RUNS   starts of each program per platform for the start-up benchmark (default 25)
#   BENCH_WORK   folder for the big question files, written and deleted again (default /tmp)
#   BENCH_QUICK  set to 1 for a short trial run: fewer repetitions, 1 MiB lines instead of 10 MiB
#   WINDOWS_BUILD, WINDOWS_DEPS  the Windows build (make windows) and its deps prefix: the Windows
#                start-up row measures the program there under Wine (bench/windows/)
#   BENCH_WINDOWS_RUNS  starts of each program for the Windows start-up row (default 15)
#
# The exit status is 0 when every benchmark ran, whatever the verdicts; it is 1 when one failed.
set -euo pipefail

build=${1:?usage: run-benchmarks.sh BUILD_FOLDER}
bin="$build/bench"
results="$build/bench-results"
runs=${BENCH_RUNS:-25}
work=${BENCH_WORK:-/tmp}
quick=()
if [[ ${BENCH_QUICK:-0} == 1 ]]; then
  quick=(--quick)
  runs=${BENCH_RUNS:-5}
fi

for program in startup_program minimal_program plain_window_program startup_runner inprocess_benchmarks journal_benchmark; do
  if [[ ! -x "$bin/$program" ]]; then
    echo "run-benchmarks: $bin/$program is missing; build the \"benchmarks\" target first" >&2
    exit 1
  fi
done
mkdir -p "$results"
rows="$results/rows.tsv"
: >"$rows"

# Qt wants a private runtime folder; a fresh one keeps its warnings out of the measurements.
runtime=$(mktemp -d /tmp/bench-runtime.XXXXXX)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

failed=0

# Runs one benchmark program, keeps its whole output and adds its table rows.
collect() {
  local log=$1
  shift
  if "$@" >"$log" 2>&1; then
    grep '^ROW' "$log" | cut -f2- >>"$rows" || true
  else
    failed=1
    grep '^ROW' "$log" | cut -f2- >>"$rows" || true
    echo "run-benchmarks: $* failed; its output is in $log:" >&2
    tail -n 20 "$log" >&2
  fi
}

startup=(--ours "$bin/startup_program" --floor "$bin/minimal_program" --also "$bin/plain_window_program" --runs "$runs")

echo "1. start-up on the offscreen platform ($runs starts of each program) ..." >&2
collect "$results/startup-offscreen.log" env QT_QPA_PLATFORM=offscreen \
  "$bin/startup_runner" --label offscreen "${startup[@]}" --samples "$results/startup-offscreen.tsv"

echo "1. start-up under Xvfb ($runs starts of each program) ..." >&2
if command -v xvfb-run >/dev/null 2>&1; then
  collect "$results/startup-xcb.log" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    env QT_QPA_PLATFORM=xcb "$bin/startup_runner" --label "Xvfb (xcb)" "${startup[@]}" \
    --samples "$results/startup-xcb.tsv"
else
  printf '1. start-up under Xvfb\t-\t-\tnan\t-\tFAILED (xvfb-run is not installed)\n' >>"$rows"
  failed=1
fi

windows_build=${WINDOWS_BUILD:-build-windows}
windows_deps=${WINDOWS_DEPS:-$windows_build/deps}
echo "1. start-up under Wine ..." >&2
if [[ -f "$windows_build/pascal-loops.exe" && -f "$windows_deps/x86_64/lib/libjpeg.a" && -x /usr/lib/wine/wine64 ]]; then
  collect "$results/startup-wine.log" bash "$(dirname "$0")/windows/run-startup.sh" "$windows_build" \
    "$windows_deps/x86_64" "$results/windows"
else
  printf '1. start-up under Wine\t-\t-\tnan\t<= 1.10\tFAILED (no Windows build in %s: make windows first)\n' \
    "$windows_build" >>"$rows"
  failed=1
fi

echo "2.-4. decoding, question reading and the test step, in one process ..." >&2
collect "$results/inprocess.log" env QT_QPA_PLATFORM=offscreen \
  "$bin/inprocess_benchmarks" --work "$work" "${quick[@]}"

echo "5. the teacher's tool over 10,000 journal records ..." >&2
collect "$results/journal.log" "$bin/journal_benchmark" --work "$work" "${quick[@]}"

echo
echo "Benchmarks of $(git -C "$(dirname "$0")/.." rev-parse --short HEAD 2>/dev/null || echo 'this tree'), $(date -u '+%Y-%m-%d %H:%M UTC'), load average$(uptime | sed 's/.*load average//')"
echo "Each ratio is ours / floor of medians taken side by side in this one run (for the question"
echo "reading: our throughput / the floor's). In-process times are the thread's processor time."
echo
{
  printf 'benchmark\tours\tfloor\tratio\ttarget\tverdict\n'
  cat "$rows"
} | awk -F'\t' '
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } rows = NR; if (NF > cols) cols = NF }
  END {
    for (r = 1; r <= rows; r++) {
      line = ""
      for (i = 1; i <= cols; i++) line = line sprintf(i < cols ? "%-" width[i] "s  " : "%s", cell[r, i])
      print line
      if (r == 1) { rule = ""; for (i = 1; i <= cols; i++) rule = rule sprintf(i < cols ? "%s  " : "%s", sprintf("%" width[i] "s", "") ); gsub(/ /, "-", rule); print rule }
    }
  }'
echo
echo "Raw results: $results"
exit "$failed"
