#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's screenshots of the Windows program: the real .exe under Wine on a virtual X
# server with a window manager, so that the windows have their title bars: the main menu, the
# test page and the error box for a missing question file.
#
# Usage: tools/windows/screenshots.sh [WINDOWS_BUILD_FOLDER]   (output: docs/screenshots/windows-*.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-windows}")
program=$build/pascal-loops.exe
out=$(realpath docs/screenshots)
if [[ -z "${SCREENSHOTS_INSIDE:-}" ]]; then
  exec env SCREENSHOTS_INSIDE=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi
export WINE_RUN_PREFIX=$build/wine-prefix-screenshots
wine_run=$(realpath tools/windows/wine-run)
run() { "$wine_run" --timeout 120 "$program"; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; cat "$work/program.log" >&2 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/questions" "$work/empty"
cp sample/Zyx_vopr.txt "$work/questions/"
openbox >/dev/null 2>&1 &
sleep 1

# The window of that title with its frame, as the screen shows it, into the file.
shoot() {
  local window frame
  window=$(timeout 120 bash -c "until xdotool search --name '^$1\$' 2>/dev/null | tail -1 | grep .; do sleep 0.5; done")
  sleep 1.5
  frame=$(xwininfo -id "$window" -frame | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width/ {w=$2} /Height/ {h=$2} END {print w "x" h "+" x "+" y}')
  # The frame's own size, from the window manager's extents.
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  import -window root -crop "$(awk -v f="$frame" -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" 'BEGIN {
    split(f, a, /[x+]/); printf "%dx%d+%d+%d", a[1] + l + r, a[2] + t + b, a[3] - l, a[4] - t }')" +repage "$2"
  echo "$2"
}

(cd "$work/questions" && run) >"$work/program.log" 2>&1 &
shoot 'Обучаяющая программа' "$out/windows-main-menu.png"
xdotool key Tab Tab space
sleep 3
course=$(for id in $(xdotool search --name '^$' 2>/dev/null || true); do
  if xwininfo -id "$id" | grep -q 'Width: 659'; then echo "$id"; fi; done | tail -1)
xdotool windowactivate "$course" 2>/dev/null || true
sleep 1.5
frame=$(xwininfo -id "$course" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
read -r cx cy <<<"$frame"
# The course window has the main window's frame.
main=$(xdotool search --name '^Обучаяющая программа$' | tail -1)
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
import -window root -crop "$((659 + left + right))x$((474 + top + bottom))+$((cx - left))+$((cy - top))" +repage \
  "$out/windows-test.png"
echo "$out/windows-test.png"
xdotool key alt+F4
sleep 1
pkill -f "$program" || true
sleep 2

(cd "$work/empty" && run) >/dev/null 2>&1 &
timeout 60 bash -c "until xdotool search --name '^Обучаяющая программа\$' >/dev/null 2>&1; do sleep 0.5; done"
sleep 1
xdotool key Tab Tab space
shoot 'pascal-loops' "$out/windows-error-missing-file.png"
xdotool key Return
sleep 1
pkill -f "$program" || true
