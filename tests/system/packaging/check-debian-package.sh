#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package with cpack and checks it: its name, its control fields, the
# dependencies that dpkg-shlibdeps worked out (the Qt libraries among them), its files with
# their owners and permissions. Then unpacks it into a scratch root and starts the packaged
# program through the packaged launcher, on Qt's offscreen platform, with HOME in a scratch
# folder: the program must be running a second later in ~/Pascal-loops, beside the sample
# question file that the launcher copied there, and must end when it is told to.
source "$(dirname -- "$0")/common.sh"
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
[[ -n "${CPACK_COMMAND:-}" ]] || die "CPACK_COMMAND is not set; run the packaging tests through ctest"

# The package. cpack installs the build folder's files itself, and writes install_manifest.txt
# there as an installation does.
keep_install_manifest
if ! "$CPACK_COMMAND" -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$scratch/cpack" \
        >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    die "cpack failed: is the program built?"
fi
architecture=$(dpkg --print-architecture)
deb="$scratch/cpack/pascal-loops_${VERSION}_${architecture}.deb"
check "cpack made exactly one package" equals 1 "$(find "$scratch/cpack" -maxdepth 1 -name '*.deb' | wc -l)"
[[ -f "$deb" ]] || die "there is no $(basename "$deb"); cpack made: $(cd "$scratch/cpack" && echo *.deb)"

# The control fields.
field() {
    dpkg-deb --field "$deb" "$1"
}
check "Package" equals pascal-loops "$(field Package)"
check "Version" equals "$VERSION" "$(field Version)"
check "Architecture" equals "$architecture" "$(field Architecture)"
check "Section" equals education "$(field Section)"
check "Maintainer is set" test -n "$(field Maintainer)"
description=$(field Description)
check "Description has a summary" test -n "$(head -n 1 <<<"$description")"
check "Description has a long description" test "$(wc -l <<<"$description")" -gt 1

# The dependencies: those that dpkg-shlibdeps found for the program's libraries, and Qt's
# platform plugins, named by hand. Each is a package that this machine, which built and ran the
# program, has installed in a version that satisfies it.
depends=$(field Depends)
depended_on=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins; do
    check "the package depends on $package" grep -qxF "$package" <<<"$depended_on"
done
satisfied() {
    local clause=$1 alternative name relation version installed alternatives
    IFS='|' read -r -a alternatives <<<"$clause"
    for alternative in "${alternatives[@]}"; do
        read -r name relation version <<<"$(sed -E 's/^ *([^ (]+) *(\((<<|<=|=|>=|>>) *([^)]*)\))? *$/\1 \3 \4/' <<<"$alternative")"
        # The version installed for this machine's own architecture (or for all): a machine that
        # also has packages of another architecture (i386 for Wine) lists one line for each.
        installed=$(dpkg-query -W -f='${db:Status-Abbrev}|${Architecture}|${Version}\n' "$name" 2>/dev/null \
            | awk -F'|' -v native="$(dpkg --print-architecture)" \
                '$1 ~ /^ii/ && ($2 == native || $2 == "all") { print $3; exit }') || true
        [[ -n "$installed" ]] || continue
        [[ -z "$relation" ]] && return 0
        dpkg --compare-versions "$installed" "$relation" "$version" && return 0
    done
    echo "  no installed package satisfies '$clause'" >&2
    return 1
}
IFS=',' read -r -a clauses <<<"$depends"
for clause in "${clauses[@]}"; do
    check "the dependency '${clause# }' is satisfiable" satisfied "$clause"
done

# The files: exactly those of an installation, owned by root, with the usual permissions.
listing=$(dpkg-deb --contents "$deb")
same_lists "the package holds exactly the installed files" "$(expected_files)" \
    "$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | LC_ALL=C sort)"
check "every file and folder in the package belongs to root" \
    equals "" "$(awk '$2 != "root/root"' <<<"$listing")"
check "the programs in the package are executable by everyone, the rest not at all" \
    equals "" "$(awk -v bin="./usr/$BINDIR/" '
        $1 ~ /^-/ && index($6, bin) == 1 && $1 != "-rwxr-xr-x" { print }
        $1 ~ /^-/ && index($6, bin) != 1 && $1 != "-rw-r--r--" { print }' <<<"$listing")"

# The unpacked package.
root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
program="$root/usr/$BINDIR/pascal-loops"
launcher="$root/usr/$BINDIR/pascal-loops-launcher"
if command -v readelf >/dev/null 2>&1; then
    check "the packaged program is stripped of its debugging information" \
        bash -c '! readelf -S "$1" | grep -q "\.debug_info"' _ "$program"
fi
check "every library of the packaged program is found" bash -c '! ldd "$1" | grep -q "not found"' _ "$program"

# The packaged checker runs in a plain terminal without a display and passes the packaged sample.
checker="$root/usr/$BINDIR/pascal-loops-check"
check "every library of the packaged checker is found" bash -c '! ldd "$1" | grep -q "not found"' _ "$checker"
check "the packaged checker finds the packaged sample ready for the test" \
    env -i PATH="$PATH" HOME="$scratch" LANG=C.UTF-8 "$checker" "$root/usr/$DATADIR/pascal-loops/Zyx_vopr.txt"

# The packaged reader of the class journal runs in a plain terminal and reads an empty journal
# against the packaged sample.
results="$root/usr/$BINDIR/pascal-loops-results"
check "every library of the packaged reader of the journal is found" bash -c '! ldd "$1" | grep -q "not found"' _ "$results"
mkdir -p -- "$scratch/journal"
check "the packaged reader of the journal reads an empty journal" \
    env -i PATH="$PATH" HOME="$scratch" LANG=C.UTF-8 "$results" --questions "$root/usr/$DATADIR/pascal-loops/Zyx_vopr.txt" "$scratch/journal"

# The smoke test: the packaged launcher starts the packaged program, as the desktop entry does.
home="$scratch/home"
runtime="$scratch/runtime"
mkdir -p -- "$home"
mkdir -m 700 -- "$runtime"
(cd -- "$scratch" && exec env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen "$launcher") >"$scratch/program.log" 2>&1 &
pid=$!
on_exit "kill -KILL $pid 2>/dev/null; wait $pid 2>/dev/null"

# The launcher replaces itself with the program, so the process becomes the packaged program.
folder="$home/Pascal-loops"
for ((tenth = 0; tenth < 200; tenth++)); do
    if [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == "$program" ]] &&
        grep -q libqoffscreen "/proc/$pid/maps" 2>/dev/null; then
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
# Then until the program waits in its event loop, its windows built: its main thread sleeps in
# poll (the kernel's wait for it is named after poll or select).
idle_in_event_loop() {
    [[ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" == S ]] &&
        grep -Eq 'poll|select' "/proc/$pid/wchan" 2>/dev/null
}
for ((tenth = 0; tenth < 200; tenth++)); do
    idle_in_event_loop && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done

if kill -0 "$pid" 2>/dev/null; then
    check "the running process is the packaged program" equals "$program" "$(readlink "/proc/$pid/exe")"
    check "the program has loaded Qt's offscreen platform" grep -q libqoffscreen "/proc/$pid/maps"
    check "the program runs in ~/Pascal-loops" equals "$folder" "$(readlink "/proc/$pid/cwd")"
    check "the launcher copied the sample question file there" \
        cmp -s "$root/usr/$DATADIR/pascal-loops/Zyx_vopr.txt" "$folder/Zyx_vopr.txt"

    # Told to end, the program ends at once, by that signal and not by a crash.
    kill -TERM "$pid"
    for ((tenth = 0; tenth < 100; tenth++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the program did not end within 10 seconds of SIGTERM"
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" && status=0 || status=$?
    check "the program ended by SIGTERM" equals $((128 + 15)) "$status"
else
    wait "$pid" && status=0 || status=$?
    fail "the packaged program ended before it was waiting in its event loop (exit status $status)"
fi
check "the program said nothing about a failure" \
    bash -c '! grep -Eiq "could not|failed|cannot|error" "$1"' _ "$scratch/program.log"
[[ $failures -eq 0 ]] || { echo "The program's output:" >&2; cat "$scratch/program.log" >&2; }

finish
