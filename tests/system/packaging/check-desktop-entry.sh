#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the installed desktop entry: desktop-file-validate finds nothing to say about it, it
# has its names and descriptions in English and in Russian, and it starts the installed launcher
# with the installed icon, in the Education and Math menus.
source "$(dirname -- "$0")/common.sh"
need desktop-file-validate desktop-file-utils

root="$scratch/root"
install_build "$root"
usr="$root/usr"
entry="$usr/$DATADIR/applications/$APP_ID.desktop"
[[ -f "$entry" ]] || die "the desktop entry $entry was not installed"

# The validator is quiet about a good entry: any error, warning or hint fails the test.
report=$(desktop-file-validate "$entry" 2>&1) && status=0 || status=$?
check "desktop-file-validate accepts the entry" equals 0 "$status"
check "desktop-file-validate has nothing to say about the entry" equals "" "$report"

check "the entry is UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$entry"
check "the entry has the one group [Desktop Entry]" equals "[Desktop Entry]" "$(grep '^\[' "$entry")"

check "Type" equals "Application" "$(desktop_key "$entry" Type)"
check "Name" equals "Pascal Loops: Solving Equations" "$(desktop_key "$entry" Name)"
check "Name[ru]" equals "Циклы Паскаля: решение уравнений" "$(desktop_key "$entry" 'Name[ru]')"
check "Comment is there" test -n "$(desktop_key "$entry" Comment)"
check "Comment[ru] is there" test -n "$(desktop_key "$entry" 'Comment[ru]')"
check "Comment[ru] is in Russian" bash -c '[[ "$1" == *уравнений* ]]' _ "$(desktop_key "$entry" 'Comment[ru]')"
check "Categories" equals "Education;Math;" "$(desktop_key "$entry" Categories)"
check "Terminal" equals "false" "$(desktop_key "$entry" Terminal)"
check "Icon" equals "$APP_ID" "$(desktop_key "$entry" Icon)"
check "Exec starts the launcher" equals "pascal-loops-launcher" "$(desktop_key "$entry" Exec)"
check "Path is not set: the launcher chooses the folder" equals "" "$(desktop_key "$entry" Path)"

# What the entry names is installed beside it.
command=$(desktop_key "$entry" Exec)
command=${command%% *}
check "the program that Exec names is installed and executable" test -x "$usr/$BINDIR/$command"
icon=$(desktop_key "$entry" Icon)
check "the icon that the entry names is installed as a drawing" \
    test -f "$usr/$DATADIR/icons/hicolor/scalable/apps/$icon.svg"
for size in $ICON_SIZES; do
    check "the icon that the entry names is installed at ${size}x${size}" \
        test -f "$usr/$DATADIR/icons/hicolor/${size}x${size}/apps/$icon.png"
done

# The window that the program shows is matched to the entry by its class, the program's name.
check "StartupWMClass is the program's name" equals "pascal-loops" "$(desktop_key "$entry" StartupWMClass)"

finish
