#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program where its window system cannot be started. Without a display it says so in one clear
# line on the standard error stream and ends with a failure code, without aborting or dumping
# core. Any other failure to start (here a platform plugin that does not exist) is reported with
# our line followed by Qt's own reason. QT_LOGGING_RULES, Qt's own switch, brings Qt's messages
# back for someone looking into a fault.
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fail=0

# Runs the program with the given environment settings; sets status and lines.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_LOGGING_RULES "$@" "$program" 2>"$err" >/dev/null
  status=$?
  lines=$(wc -l <"$err")
  echo "--- $*: exit status $status, $lines line(s) on stderr:"
  cat "$err"
  [[ $status -eq 1 ]] || { echo "FAIL: the exit status should be 1 (134 would be an abort)"; fail=1; }
}

run QT_QPA_PLATFORM=xcb
[[ $lines -eq 1 ]] || { echo "FAIL: exactly one line should be printed"; fail=1; }
grep -q "^pascal-loops: cannot connect to a display" "$err" || { echo "FAIL: the line does not say what is wrong"; fail=1; }

run QT_QPA_PLATFORM=nonexistent
head -n 1 "$err" | grep -q "^pascal-loops: the window system could not be started" \
  || { echo "FAIL: the first line should be ours"; fail=1; }
grep -q "cannot connect to a display" "$err" && { echo "FAIL: a missing plugin is not a missing display"; fail=1; }
tail -n +2 "$err" | grep -q '"nonexistent"' || { echo "FAIL: Qt's reason, naming the plugin, should follow"; fail=1; }

run QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='qt.qpa.*=true'
grep -q "^pascal-loops: cannot connect to a display" "$err" || { echo "FAIL: our line should be there"; fail=1; }
grep -qi "could not connect to display" "$err" || { echo "FAIL: Qt's own messages should be shown"; fail=1; }
[[ $lines -gt 1 ]] || { echo "FAIL: Qt's messages should come with our line"; fail=1; }

exit $fail
