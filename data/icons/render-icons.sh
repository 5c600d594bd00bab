#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws the PNG icons under hicolor/ beside this script from the two SVG drawings: the small
# drawing for 16 to 32 pixels, the large one above. The PNG files are kept in the repository so
# that building the program needs no SVG renderer; run this (or the "icons" build target) after
# changing either drawing, look at the results, and commit them together with the drawing.
# It needs rsvg-convert, from the Debian package librsvg2-bin.
set -eu

cd "$(dirname -- "$0")"
id=io.github.pascalloops.PascalLoops

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "render-icons.sh: rsvg-convert is missing; install the package librsvg2-bin" >&2
    exit 1
fi

for size in 16 24 32 48 64 128 256; do
    if [ "$size" -le 32 ]; then
        drawing="$id-small.svg"
    else
        drawing="$id.svg"
    fi
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert --width="$size" --height="$size" --format=png \
        --output="hicolor/${size}x${size}/apps/$id.png" "$drawing"
    echo "hicolor/${size}x${size}/apps/$id.png from $drawing"
done
