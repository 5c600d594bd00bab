#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package as a distribution would before publishing it: lintian finds no error
# and no warning in it, and only the informational tags listed below; the desktop entry and the
# metainfo inside it pass their validators; its manual pages, one for every program in bin/,
# are in Russian, compressed reproducibly and read by man without a warning; its copyright file
# is machine-readable and names the licence, GPL-3.0-or-later, whose text is the repository's
# COPYING; its changelog is a Debian changelog of the package's version; its maintainer is an
# address of the project's own.
source "$(dirname -- "$0")/common.sh"
need lintian lintian
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need dpkg-parsechangelog dpkg-dev
need man man-db
need lexgrog man-db
[[ -n "${CPACK_COMMAND:-}" ]] || die "CPACK_COMMAND is not set; run the packaging tests through ctest"

keep_install_manifest
if ! "$CPACK_COMMAND" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/cpack" \
        >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    die "cpack failed: is the program built?"
fi
deb=$(find "$scratch/cpack" -maxdepth 1 -name 'pascal-loops_*.deb' | head -n 1)
[[ -f "$deb" ]] || die "cpack made no package"

# lintian, with every tag it has, pedantic ones too. The informational tags that are left, and why:
#  - binary-has-unneeded-section: the .comment section, which Debian's own packaging tools strip
#    and cpack's stripping keeps; it holds only the compiler's version.
#  - hardening-no-fortify-functions: the build's flags are shared with the sanitizer build, in
#    which _FORTIFY_SOURCE would hide faults from AddressSanitizer.
#  - spelling-error-in-binary, only for a word that no text of the program's own holds: lintian
#    reads every run of letters in the binary, and the compressed texts and picture that the
#    program carries give such runs by chance ("Teh" among random bytes). A word that stands in
#    a source, a window definition or a course text is a real misspelling and fails.
allowed_tags="binary-has-unneeded-section hardening-no-fortify-functions"
# Whether a word stands, as a whole word, in any text the program's binaries are built from.
in_own_texts() {
    grep -r -q -w -F -- "$1" "$SOURCE_DIR"/src "$SOURCE_DIR"/quiz "$SOURCE_DIR"/platform \
        "$SOURCE_DIR"/checker "$SOURCE_DIR"/results "$SOURCE_DIR"/resources
}
report=$(lintian -I -E --pedantic --tag-display-limit 0 "$deb" 2>"$scratch/lintian.err") && status=0 || status=$?
check "lintian ran (status $status)" test "$status" -le 1
grep -v "running with root privileges" "$scratch/lintian.err" >&2 || true
echo "lintian says:"
printf '%s\n' "${report:-(nothing)}"
check "lintian finds no error" equals "" "$(grep '^E: ' <<<"$report" || true)"
check "lintian finds no warning" equals "" "$(grep '^W: ' <<<"$report" || true)"
while read -r severity _ tag word _; do
    [[ -n "$tag" ]] || continue
    if [[ "$tag" == spelling-error-in-binary ]]; then
        if in_own_texts "$word"; then
            fail "lintian finds the misspelling «$word» in a binary, and the program's own texts hold it"
        fi
        continue
    fi
    case " $allowed_tags " in
        *" $tag "*) ;;
        *) fail "lintian's tag $severity $tag is not one of those known to be left" ;;
    esac
done < <(grep -E '^[IPX]: ' <<<"$report" || true)
check "no lintian override goes unused" bash -c '! grep -q "unused-override" <<<"$1"' _ "$report"

root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
usr="$root/usr"
doc="$usr/$DATADIR/doc/pascal-loops"

# The validators, on the files as the package holds them.
entry="$usr/$DATADIR/applications/$APP_ID.desktop"
metainfo="$usr/$DATADIR/metainfo/$APP_ID.metainfo.xml"
check "desktop-file-validate has nothing to say about the packaged desktop entry" \
    equals "" "$(desktop-file-validate "$entry" 2>&1)"
report=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) && status=0 || status=$?
check "appstreamcli validate --no-net --strict accepts the packaged metainfo" equals 0 "$status"
[[ $status -eq 0 ]] || echo "$report" >&2
check "the metainfo names the project's licence" grep -qx ' *<project_license>GPL-3.0-or-later</project_license>' "$metainfo"

# The maintainer: a name and an address of the project, no placeholder host, no person.
maintainer=$(dpkg-deb --field "$deb" Maintainer)
check "the maintainer is a name with an address" bash -c '[[ "$1" =~ ^[^\<\>@]+\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\.[a-z]+\>$ ]]' _ "$maintainer"
check "the maintainer's address is no placeholder" bash -c '! grep -Eiq "\.(invalid|example|test|localhost)>|@localhost|example\.(com|org)" <<<"$1"' _ "$maintainer"
check "the Recommends name Qt's Wayland platform plugin" \
    grep -qw qt6-wayland <<<"$(dpkg-deb --field "$deb" Recommends)"

# A gzip file as Debian wants it: the best compression, and no file name or time stamp in it.
reproducible_gzip() {
    local bytes
    read -r -a bytes <<<"$(od -An -tu1 -N10 -- "$1")"
    [[ "${bytes[0]} ${bytes[1]}" == "31 139" ]] || { echo "  $1 is not a gzip file" >&2; return 1; }
    (( (bytes[3] & 8) == 0 )) || { echo "  $1 holds a file name" >&2; return 1; }
    [[ "${bytes[4]} ${bytes[5]} ${bytes[6]} ${bytes[7]}" == "0 0 0 0" ]] || { echo "  $1 holds a time stamp" >&2; return 1; }
    [[ "${bytes[8]}" == 2 ]] || { echo "  $1 is not compressed with -9" >&2; return 1; }
}

# A manual page for every program, in Russian, that man reads without a warning.
for program in "$usr/$BINDIR"/*; do
    name=$(basename -- "$program")
    page="$usr/$DATADIR/man/man1/$name.1.gz"
    if [[ ! -f "$page" ]]; then
        fail "the program $name has no manual page man1/$name.1.gz"
        continue
    fi
    check "the manual page of $name is compressed reproducibly" reproducible_gzip "$page"
    check "the manual page of $name is the repository's" \
        cmp -s <(gzip -dc -- "$page") "$SOURCE_DIR/data/man/$name.1"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
    check "man reads the page of $name without a warning" equals "" "$warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null)
    check "the page of $name has its sections in Russian" \
        bash -c 'for s in ИМЯ ОБЗОР ОПИСАНИЕ; do grep -qx "$s" <<<"$1" || exit 1; done' _ "$text"
    whatis=$(lexgrog "$page" 2>&1)
    check "the page of $name names $name in its whatis line" \
        bash -c '[[ "$1" == *": \"$2 - "[А-Яа-яЁё]* ]]' _ "$whatis" "$name"
done

# The copyright file, in the machine-readable format, for GPL-3.0-or-later.
copyright="$doc/copyright"
check "the copyright file is machine-readable" \
    equals "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$(head -n 1 "$copyright")"
check "the copyright file names the upstream" grep -qx "Upstream-Name: pascal-loops" "$copyright"
check "every file of the copyright file is under GPL-3+" \
    equals "License: GPL-3+" "$(grep -A 2 '^Files: \*$' "$copyright" | grep '^License:')"
check "the copyright file has the licence's paragraph" grep -qx "License: GPL-3+" "$copyright"
check "the copyright file offers version 3 or any later version" grep -q "either version 3 of the License, or" "$copyright"
check "the copyright file points to the licence's text on Debian systems" \
    grep -qF '"/usr/share/common-licenses/GPL-3"' "$copyright"
check "the copyright file has its addresses filled in" bash -c '! grep -q "@[A-Z_]*@" "$1"' _ "$copyright"
check "COPYING is the text of GPL-3" cmp -s "$SOURCE_DIR/COPYING" /usr/share/common-licenses/GPL-3

# The changelog: a Debian changelog whose newest entry is the package's version.
changelog="$doc/changelog.gz"
check "the changelog is compressed reproducibly" reproducible_gzip "$changelog"
gzip -dc -- "$changelog" >"$scratch/changelog"
parsed=$(dpkg-parsechangelog -l "$scratch/changelog" 2>&1) && status=0 || status=$?
check "dpkg-parsechangelog reads the changelog" equals 0 "$status"
check "the changelog's newest entry is of the package pascal-loops" \
    equals "pascal-loops" "$(sed -n 's/^Source: //p' <<<"$parsed")"
check "the changelog's newest entry is the package's version" \
    equals "$(dpkg-deb --field "$deb" Version)" "$(sed -n 's/^Version: //p' <<<"$parsed")"
check "the changelog's newest entry is signed by the maintainer" \
    grep -qF -- " -- $maintainer  " "$scratch/changelog"
released=$(sed -n 's|^ *<release version="[^"]*" date="\([^"]*\)".*|\1|p' "$metainfo" | sed -n 1p)
check "the changelog's newest entry has the date of the metainfo's newest release" \
    equals "$released" "$(date -u -d "$(sed -n 's/^Date: //p' <<<"$parsed")" +%F)"

finish
