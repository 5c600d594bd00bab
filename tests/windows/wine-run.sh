#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests tools/windows/wine-run with the probe program of the smoke build: exit codes and
# arguments pass through, a program that overruns its time is ended with 124 within a bound,
# parallel runs share one server that the last of them ends, and sessions keep the server
# until the last of them is ended or their owners are gone; a window program shows its window
# on the X display it is given.
#
#   tests/windows/wine-run.sh BUILD_DIR
#
# It uses BUILD_DIR/wine-prefix and BUILD_DIR/smoke-x86_64/wine-run-probe.exe (smoke.sh builds
# it), and must be the only user of that prefix while it runs: it checks when the server ends.
set -uo pipefail

if (($# != 1)); then
  echo "usage: wine-run.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
prefix=$build/wine-prefix
probe=$build/smoke-x86_64/wine-run-probe.exe
run() { "$repo/tools/windows/wine-run" --prefix "$prefix" "$@"; }

failures=0
expect() { # expect DESCRIPTION ACTUAL WANTED
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: got '$2', wanted '$3'" >&2
    failures=$((failures + 1))
  fi
}

# The server a run left, if any: "running" while its recorded process lives.
server_state() {
  local pid
  pid=$(cat "$prefix.server-pid" 2>/dev/null)
  if [[ "$pid" =~ ^[0-9]+$ && -r /proc/$pid/stat ]] &&
    [[ "$(awk '{print $3}' "/proc/$pid/stat")" != Z ]]; then
    echo running
  else
    echo ended
  fi
}

if [[ ! -f "$probe" ]]; then
  echo "wine-run.sh: $probe is missing; run tests/windows/smoke.sh $1 first" >&2
  exit 2
fi

for code in 0 1 42 255; do
  run "$probe" exit "$code" >/dev/null 2>&1
  expect "exit code $code passes through" "$?" "$code"
done
expect "the server ends with the last run" "$(server_state)" ended

args=("a b" "Учебные программы" "" 'x"y' '\\server\share\')
printf -v wanted '%s\n' "${args[@]}"
actual=$(run "$probe" args "${args[@]}" | tr -d '\r'; echo .)
expect "arguments with blanks, Cyrillic, quotes and backslashes pass through" "${actual%.}" "$wanted"

started=$SECONDS
run --timeout 2 "$probe" sleep 60000 >/dev/null 2>&1
status=$?
expect "a program over its time ends with 124" "$status" 124
expect "it is ended within 20 seconds" "$(((SECONDS - started) < 20))" 1

run "$repo/tests/windows/no-such-program.exe" >/dev/null 2>&1
status=$?
expect "a missing program is a failure" "$((status != 0))" 1

run >/dev/null 2>&1
expect "no program is a usage error" "$?" 2

pids=()
for i in 1 2 3 4 5 6; do
  run "$probe" sleep $((i * 200)) >"$build/wine-run-parallel-$i.out" 2>&1 &
  pids+=($!)
done
ok=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" && [[ "$(tr -d '\r' <"$build/wine-run-parallel-$((i + 1)).out")" == "slept $(((i + 1) * 200))" ]] &&
    ok=$((ok + 1))
done
expect "six parallel runs in one prefix all succeed" "$ok" 6
expect "the last of them ends the server" "$(server_state)" ended

run --start-session
expect "a session starts the server" "$(server_state)" running
run "$probe" exit 3 >/dev/null 2>&1
expect "a run in the session passes its exit code" "$?" 3
expect "the server outlives a run in the session" "$(server_state)" running
run --end-session
expect "ending the session ends the server" "$(server_state)" ended

# Two sessions of two owners (as two ctest runs or a ctest run and a test script would be).
sleep 300 &
owner1=$!
sleep 300 &
owner2=$!
WINE_RUN_SESSION_OWNER=$owner1 run --start-session
WINE_RUN_SESSION_OWNER=$owner2 run --start-session
WINE_RUN_SESSION_OWNER=$owner1 run --end-session
expect "the server stays while another session lasts" "$(server_state)" running
run "$probe" exit 0 >/dev/null 2>&1
expect "a run ends no server another session holds" "$(server_state)" running
WINE_RUN_SESSION_OWNER=$owner2 run --end-session
expect "the last session's end ends the server" "$(server_state)" ended

# A session whose owner died without ending it keeps nothing.
WINE_RUN_SESSION_OWNER=$owner1 run --start-session
kill "$owner1" "$owner2"
wait "$owner1" "$owner2" 2>/dev/null
run "$probe" exit 0 >/dev/null 2>&1
expect "a session whose owner died does not keep the server" "$(server_state)" ended

# A window program on an X display: its window must appear there with its Cyrillic title. The
# number an earlier run left is removed first, or it could be read before this server's number
# replaces it.
rm -f "$build/wine-run-xvfb.display"
exec {display_fd}> >(cat >"$build/wine-run-xvfb.display")
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec {display_fd}>&-
for ((i = 0; i < 100; i++)); do
  [[ -s "$build/wine-run-xvfb.display" ]] && break
  sleep 0.1
done
display=:$(tr -d '\n' <"$build/wine-run-xvfb.display")
title="Окно пробы $$"
DISPLAY=$display run "$probe" window "$title" 4000 >/dev/null 2>&1 &
window_run=$!
seen=""
for ((i = 0; i < 100; i++)); do
  seen=$(DISPLAY=$display timeout 5 xdotool search --name "$title" getwindowname %@ 2>/dev/null | head -1)
  [[ -n "$seen" ]] && break
  sleep 0.1
done
wait "$window_run"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
expect "a window program shows its window on \$DISPLAY" "$seen" "$title"
expect "and passes its exit code" "$status" 5

if ((failures > 0)); then
  echo "$failures wine-run checks failed" >&2
  exit 1
fi
echo "wine-run works."
