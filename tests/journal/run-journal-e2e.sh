#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one case of journal_e2e.py on a virtual X server and with a session bus of its own: no
# toolkit autolaunches a bus that outlives the test, and no process the test started is left
# when it ends (tests/support/contained.py).
# Usage: run-journal-e2e.sh PROGRAM SAMPLE_FOLDER CASE
set -u
if [[ $# -ne 3 ]]; then
    echo "usage: $0 PROGRAM SAMPLE_FOLDER CASE" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xauth Xvfb xdotool xclip strace unshare; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing: run tools/install-deps.sh"; exit 1; }
done
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
# Records that fail are kept in a data folder of this run, not in the account's own.
export XDG_DATA_HOME=$scratch/data
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Server numbers from 190 up keep clear of the other tests under Xvfb.
/usr/bin/python3 "$here/../support/contained.py" --session-bus -- xvfb-run -a -n 190 -e "$scratch/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    /usr/bin/python3 "$here/journal_e2e.py" "$1" "$2" "$3"
status=$?
[[ $status -ne 0 && -s "$scratch/xvfb.log" ]] && cat "$scratch/xvfb.log"
exit $status
