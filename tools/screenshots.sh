#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's screenshots from the real program under a virtual X server with a window
# manager, so that the windows have their title bars: the main menu, each page of the course
# window, a finished test and the error box for a missing question file.
#
# Usage: tools/screenshots.sh [BUILD_FOLDER]   (the program must be built; output: docs/screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$(realpath "$build/pascal-loops")
out=$(realpath docs/screenshots)
mkdir -p "$out"

need=()
for tool in xdotool:xdotool import:imagemagick openbox:openbox xvfb-run:xvfb; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
if ((${#need[@]})); then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

if [[ -z "${DISPLAY:-}" || "${1:-}" != "--inside" && -z "${SCREENSHOTS_INSIDE:-}" ]]; then
  exec env SCREENSHOTS_INSIDE=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
cp sample/Zyx_vopr.txt "$work/"
openbox >/dev/null 2>&1 &
sleep 1
(cd "$work" && exec "$program") >/dev/null 2>&1 &
sleep 2

# Sets X, Y, WIDTH and HEIGHT to a window's client area on the screen.
geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $2}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $2}' <<<"$info")
}
window_by_name() { xdotool search --sync --onlyvisible --limit 1 --name "^$1\$"; }
# The course window has an empty caption: it is found by its size among the program's windows.
window_by_size() {
  local id
  for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --class pascal-loops); do
      geometry "$id"
      if [[ $WIDTH == "$1" && $HEIGHT == "$2" ]]; then echo "$id"; return; fi
    done
    sleep 0.1
  done
  return 1
}
# Clicks at a point of a window's client area.
click() {
  local id=$1 x=$2 y=$3
  geometry "$id"
  xdotool mousemove $((X + x)) $((Y + y))
  sleep 0.2
  xdotool click 1
  sleep 0.6
}
# Takes the window with its frame from the screen.
shoot() {
  local id=$1 name=$2
  geometry "$id"
  # The frame of openbox's default theme: a title bar of 19 pixels and a 1-pixel border.
  import -window root -crop "$((WIDTH + 2))x$((HEIGHT + 21))+$((X - 1))+$((Y - 20))" +repage "$out/$name.png"
}

main=$(window_by_name "Обучаяющая программа")
shoot "$main" main-menu

click "$main" 112 208            # Теоретическая часть
course=$(window_by_size 659 474)
shoot "$course" theory
click "$course" 613 452          # Назад

click "$main" 256 280            # Практическая часть
shoot "$course" practice
click "$course" 613 452

click "$main" 412 336            # Тестирование
click "$course" 40 180           # the second option of question 1
shoot "$course" test
# Answers the rest of the test, always the second option.
for _ in $(seq 15); do click "$course" 609 403; done
shoot "$course" test-finished
click "$course" 613 452

rm "$work/Zyx_vopr.txt"
click "$main" 412 336
box=$(window_by_name pascal-loops)
sleep 0.5
shoot "$box" error-missing-file
echo "Screenshots written to $out"
