# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the packaging tests, which source it: checks that are counted and reported, a
# scratch folder that is removed at the end whatever happens, and an installation of the build
# into a scratch root. CMake passes the folders, the application's identifier and the version in
# the environment (see CMakeLists.txt beside this file).
set -euo pipefail

for variable in BUILD_DIR SOURCE_DIR APP_ID VERSION BINDIR DATADIR ICON_SIZES CMAKE_COMMAND; do
    if [[ -z "${!variable:-}" ]]; then
        echo "$0: $variable is not set; run the packaging tests through ctest" >&2
        exit 2
    fi
done

checks=0
failures=0

# check DESCRIPTION COMMAND...: runs the command and counts a failure, with the description,
# when it fails.
check() {
    local description=$1
    shift
    checks=$((checks + 1))
    if ! "$@"; then
        failures=$((failures + 1))
        echo "FAILED: $description" >&2
    fi
}

# fail DESCRIPTION: counts a failure found by the test's own logic.
fail() {
    checks=$((checks + 1))
    failures=$((failures + 1))
    echo "FAILED: $1" >&2
}

# die MESSAGE: stops the test at once, for a step that the rest of the checks cannot go without.
die() {
    echo "ERROR: $1" >&2
    exit 1
}

# finish: the last line of every test: the count of checks and the exit status.
finish() {
    if ((checks == 0)); then
        die "the test made no checks"
    fi
    if ((failures > 0)); then
        echo "$(basename "$0"): $failures of $checks checks failed" >&2
        exit 1
    fi
    echo "$(basename "$0"): all $checks checks hold"
}

# need PROGRAM PACKAGE: stops the test when a tool that it runs is missing.
need() {
    command -v "$1" >/dev/null 2>&1 ||
        die "$1 is missing: install the Debian package $2 (tools/install-deps.sh installs it)"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pascal-loops-packaging.XXXXXX")
# The tools that the tests run keep their own temporary files in the scratch folder too, so
# that nothing is left behind even by a tool that is stopped half-way.
export TMPDIR="$scratch/tmp"
mkdir -- "$TMPDIR"
cleanup_steps=()
manifest_state=untouched

# on_exit COMMAND: a step of the clean-up, run at the end in the reverse order of registration.
on_exit() {
    cleanup_steps+=("$1")
}

cleanup() {
    local i
    for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do
        eval "${cleanup_steps[i]}" || true
    done
    # Installing from the build folder writes install_manifest.txt there; the build folder is
    # left as the test found it.
    case $manifest_state in
        saved) cp -p -- "$scratch/install_manifest.txt" "$BUILD_DIR/install_manifest.txt" || true ;;
        absent) rm -f -- "$BUILD_DIR/install_manifest.txt" ;;
    esac
    rm -rf -- "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Notes whether the build folder has an install_manifest.txt, before the first installation.
keep_install_manifest() {
    if [[ $manifest_state == untouched ]]; then
        if [[ -e "$BUILD_DIR/install_manifest.txt" ]]; then
            cp -p -- "$BUILD_DIR/install_manifest.txt" "$scratch/install_manifest.txt"
            manifest_state=saved
        else
            manifest_state=absent
        fi
    fi
}

# install_build ROOT: installs the build into ROOT with the prefix /usr, as the package has it.
install_build() {
    local root=$1 log
    log=$(mktemp "$scratch/install.XXXXXX")
    keep_install_manifest
    if ! DESTDIR="$root" "$CMAKE_COMMAND" --install "$BUILD_DIR" --prefix /usr >"$log" 2>&1; then
        cat "$log" >&2
        die "cmake --install of $BUILD_DIR failed: is the program built?"
    fi
}

# The installed files, relative to the root, that an installation must have: nothing less and
# nothing more.
expected_files() {
    local size
    {
        echo "usr/$BINDIR/pascal-loops"
        echo "usr/$BINDIR/pascal-loops-check"
        echo "usr/$BINDIR/pascal-loops-results"
        echo "usr/$BINDIR/pascal-loops-launcher"
        echo "usr/$DATADIR/applications/$APP_ID.desktop"
        echo "usr/$DATADIR/metainfo/$APP_ID.metainfo.xml"
        echo "usr/$DATADIR/icons/hicolor/scalable/apps/$APP_ID.svg"
        for size in $ICON_SIZES; do
            echo "usr/$DATADIR/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
        done
        echo "usr/$DATADIR/pascal-loops/Zyx_vopr.txt"
        echo "usr/$DATADIR/doc/pascal-loops/copyright"
        echo "usr/$DATADIR/doc/pascal-loops/changelog.gz"
        echo "usr/$DATADIR/lintian/overrides/pascal-loops"
        local page name
        for page in "$SOURCE_DIR"/data/man/*.[1-9]; do
            [[ -f "$page" ]] || continue
            name=$(basename -- "$page")
            echo "usr/$DATADIR/man/man${name##*.}/$name.gz"
        done
    } | LC_ALL=C sort
}

# The files and symbolic links under ROOT, relative to it.
files_under() {
    (cd -- "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# same_lists DESCRIPTION EXPECTED ACTUAL: checks that two lists are equal, and shows how they differ.
same_lists() {
    local description=$1 expected=$2 actual=$3
    checks=$((checks + 1))
    if [[ "$expected" != "$actual" ]]; then
        failures=$((failures + 1))
        echo "FAILED: $description (- expected, + found):" >&2
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | grep '^[<>]' |
            sed -e 's/^</-/' -e 's/^>/+/' >&2 || true
    fi
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group of a desktop entry.
desktop_key() {
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$1"
}

# equals EXPECTED ACTUAL: for check; shows both when they differ.
equals() {
    if [[ "$1" != "$2" ]]; then
        echo "  expected: '$1'" >&2
        echo "  found:    '$2'" >&2
        return 1
    fi
}
