#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch root and checks that every file is there, with nothing
# else beside it, with the right permissions and the right contents: the program, the launcher,
# the desktop entry, the metainfo, the icons at each size and the sample question file.
source "$(dirname -- "$0")/common.sh"

root="$scratch/root"
install_build "$root"
usr="$root/usr"

same_lists "the installed files are exactly the expected ones" "$(expected_files)" "$(files_under "$root")"

# The program and the launcher are executable; everything else is a plain readable file.
for program in pascal-loops pascal-loops-check pascal-loops-results pascal-loops-launcher; do
    check "$program is executable" test -x "$usr/$BINDIR/$program"
done
while IFS= read -r file; do
    [[ -e "$root/$file" ]] || continue # A missing file is reported by the list above.
    case $file in
        "usr/$BINDIR/"*) ;;
        *) check "$file is not executable" test ! -x "$root/$file" ;;
    esac
    check "$file is readable by everyone" \
        test "$(( 0$(stat -c %a "$root/$file") & 0444 ))" -eq $(( 0444 ))
done < <(expected_files)

# The program is the one that was built, an ELF executable with no run path into the build folder.
check "the installed program is an ELF file" \
    test "$(head -c 4 "$usr/$BINDIR/pascal-loops" | od -An -c | tr -d ' ')" = '177ELF'
if command -v readelf >/dev/null 2>&1; then
    check "the installed program has no run path into the build folder" \
        bash -c '! readelf -d "$1" | grep -E "R(UN)?PATH" | grep -qF "$2"' _ "$usr/$BINDIR/pascal-loops" "$BUILD_DIR"
fi

# The launcher was filled in: a shell script that parses, with no placeholder left, that finds
# the sample question file at the path it names, relative to itself.
launcher="$usr/$BINDIR/pascal-loops-launcher"
check "the launcher is a shell script" test "$(head -n 1 "$launcher")" = '#!/bin/sh'
check "the launcher parses" sh -n "$launcher"
check "the launcher has no placeholder left" bash -c '! grep -q "@[A-Z_]*@" "$1"' _ "$launcher"
sample_path=$(sed -n 's/^sample="\$here\/\(.*\)"$/\1/p' "$launcher")
check "the launcher names the sample question file" test -n "$sample_path"
check "the sample question file is where the launcher looks for it" \
    test -f "$usr/$BINDIR/$sample_path"

# The data files are the repository's, byte for byte; the metainfo is the one that the build
# filled in.
check "the sample question file is the repository's, byte for byte" \
    cmp -s "$SOURCE_DIR/sample/Zyx_vopr.txt" "$usr/$DATADIR/pascal-loops/Zyx_vopr.txt"
check "the desktop entry is the repository's" \
    cmp -s "$SOURCE_DIR/data/$APP_ID.desktop" "$usr/$DATADIR/applications/$APP_ID.desktop"
check "the metainfo is the one the build filled in" \
    cmp -s "$BUILD_DIR/$APP_ID.metainfo.xml" "$usr/$DATADIR/metainfo/$APP_ID.metainfo.xml"
check "the scalable icon is the repository's drawing" \
    cmp -s "$SOURCE_DIR/data/icons/$APP_ID.svg" "$usr/$DATADIR/icons/hicolor/scalable/apps/$APP_ID.svg"
check "the scalable icon is an SVG drawing" \
    grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$usr/$DATADIR/icons/hicolor/scalable/apps/$APP_ID.svg"

# Each PNG icon is a PNG picture of the size of its folder, with an alpha channel for the
# rounded corners.
png_header() {
    od -An -tu1 -N26 -- "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}
for size in $ICON_SIZES; do
    png="$usr/$DATADIR/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    [[ -f "$png" ]] || continue
    read -r -a bytes <<<"$(png_header "$png")"
    check "the ${size}x${size} icon is a PNG file" \
        equals "137 80 78 71 13 10 26 10" "${bytes[*]:0:8}"
    width=$(( (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19] ))
    height=$(( (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23] ))
    check "the ${size}x${size} icon is $size pixels square" equals "${size}x${size}" "${width}x${height}"
    check "the ${size}x${size} icon has an alpha channel" equals 6 "${bytes[25]}"
done

finish
