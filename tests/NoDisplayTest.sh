#!/usr/bin/env bash
# Started where no display can be opened, the program says so in one clear line on the standard
# error stream and ends with a failure code, without aborting or dumping core.
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" 2>"$err" >/dev/null
status=$?
lines=$(wc -l <"$err")
echo "exit status $status, $lines line(s) on stderr:"
cat "$err"
fail=0
[[ $status -eq 1 ]] || { echo "FAIL: the exit status should be 1 (134 would be an abort)"; fail=1; }
[[ $lines -eq 1 ]] || { echo "FAIL: exactly one line should be printed"; fail=1; }
grep -q "^pascal-loops: cannot connect to a display" "$err" || { echo "FAIL: the line does not say what is wrong"; fail=1; }
exit $fail
