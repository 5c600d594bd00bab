#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the installed AppStream metainfo: appstreamcli finds no issue in it (pedantic hints
# aside), alone and together with the rest of the installed tree, and what it says agrees with
# the desktop entry, the installed programs, the program's version and the README's screenshots.
source "$(dirname -- "$0")/common.sh"
need appstreamcli appstream

root="$scratch/root"
install_build "$root"
usr="$root/usr"
metainfo="$usr/$DATADIR/metainfo/$APP_ID.metainfo.xml"
entry="$usr/$DATADIR/applications/$APP_ID.desktop"
[[ -f "$metainfo" ]] || die "the metainfo $metainfo was not installed"

# --strict fails on warnings and on infos too; only pedantic hints are let through (the one
# there is, about the capitals in the identifier, is a matter of style).
report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) && status=0 || status=$?
check "appstreamcli validate --no-net --strict accepts the metainfo" equals 0 "$status"
[[ $status -eq 0 ]] || echo "$report" >&2
report=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1) && status=0 || status=$?
check "appstreamcli validate-tree --no-net --strict accepts the installed tree" equals 0 "$status"
[[ $status -eq 0 ]] || echo "$report" >&2

# One element's text, by its line in the file: "<name>" or "<name xml:lang="ru">".
element() {
    sed -n "s|^ *$1\\(.*\\)</${2}>\$|\\1|p" "$metainfo" | sed -n 1p
}

check "the metainfo has the build's addresses filled in" bash -c '! grep -q "@[A-Z_]*@" "$1"' _ "$metainfo"
check "the component's id is the application's" equals "$APP_ID" "$(element '<id>' id)"
check "it launches the installed desktop entry" \
    equals "$APP_ID.desktop" "$(element '<launchable type="desktop-id">' launchable)"
check "its English name is the desktop entry's" \
    equals "$(desktop_key "$entry" Name)" "$(element '<name>' name)"
check "its Russian name is the desktop entry's" \
    equals "$(desktop_key "$entry" 'Name[ru]')" "$(element '<name xml:lang="ru">' name)"
check "it has an English summary" test -n "$(element '<summary>' summary)"
check "it has a Russian summary" test -n "$(element '<summary xml:lang="ru">' summary)"
check "its description has English paragraphs" grep -q '^ *<p>$' "$metainfo"
check "its description has Russian paragraphs" grep -q '^ *<p xml:lang="ru">$' "$metainfo"
check "it has a content rating" grep -q '<content_rating type="oars-1.1"' "$metainfo"

# Every program it says the package provides is installed.
binaries=$(sed -n 's|^ *<binary>\(.*\)</binary>$|\1|p' "$metainfo")
check "it names the programs it provides" test -n "$binaries"
for binary in $binaries; do
    check "the program $binary that it provides is installed" test -x "$usr/$BINDIR/$binary"
done
check "it provides the program pascal-loops" grep -qx pascal-loops <<<"$binaries"

# The newest release, the first in the list, is the version that the build has.
newest=$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$metainfo" | sed -n 1p)
check "its newest release is the program's version $VERSION" equals "$VERSION" "$newest"
check "its releases have dates" bash -c '! grep "<release " "$1" | grep -vq "date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\""' _ "$metainfo"

# The screenshots are the README's, in its order, each by a secure address.
images=$(sed -n 's|^ *<image type="source">\(.*\)</image>$|\1|p' "$metainfo")
names=$(sed 's|.*/||' <<<"$images")
same_lists "its screenshots are the README's" \
    "$(printf '%s\n' main-menu.png theory.png practice.png test.png test-finished.png error-missing-file.png)" \
    "$names"
for name in $names; do
    check "the screenshot $name is in the repository's docs/screenshots" \
        test -f "$SOURCE_DIR/docs/screenshots/$name"
done
check "every screenshot address is https" bash -c '! grep -v "^https://[^/]\+/" <<<"$1"' _ "$images"
check "every screenshot is in the folder docs/screenshots" bash -c '! grep -v "/docs/screenshots/[^/]*$" <<<"$1"' _ "$images"
check "the default screenshot is the main menu" \
    bash -c 'grep -A 3 "<screenshot type=\"default\">" "$1" | grep -q "/main-menu.png<"' _ "$metainfo"
check "every screenshot has an English and a Russian caption" \
    equals "$(grep -c '<screenshot[ >]' "$metainfo") $(grep -c '<screenshot[ >]' "$metainfo")" \
           "$(grep -c '<caption>' "$metainfo") $(grep -c '<caption xml:lang="ru">' "$metainfo")"

finish
