#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs wayland_test.py on a Wayland compositor of its own, weston with its headless back end,
# inside a session bus of its own, so that the test never reaches the desktop, the session bus or
# the accessibility bus of whoever runs it. Everything lies in a private runtime folder that goes
# when the run ends; the compositor and its helper clients are ended by their process ids.
# Usage: run-wayland-test.sh PROGRAM SAMPLE_FOLDER
set -u

here=$(cd "$(dirname "$0")" && pwd)
# The prologue is the one of the launchers of the accessibility tests.
# shellcheck source=accessibility/xvfb-common.sh
source "$here/accessibility/xvfb-common.sh"
launcher_arguments "$@"
require_tools "install weston and dbus" weston dbus-run-session dbus-daemon
require_python_modules "install python3-pyatspi and at-spi2-core" pyatspi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null ||
    echo "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/qt6/plugins")
compgen -G "$plugins/platforms/libqwayland*.so" >/dev/null ||
    fail "Qt's Wayland platform plugin is missing from $plugins/platforms: install qt6-wayland"

scratch=$(mktemp -d) || fail "cannot make a temporary folder"
weston_pid=""
# The compositor's helper clients (the shell's panel, the on-screen keyboard) are its children;
# they are read from /proc and ended by id too, in case they outlive it.
children_of() {
    local stat pid
    for stat in /proc/[0-9]*/stat; do
        pid=${stat#/proc/}
        pid=${pid%/stat}
        read -r line <"$stat" 2>/dev/null || continue
        line=${line##*) }
        read -r _ parent _ <<<"$line"
        [[ "$parent" == "$1" ]] && echo "$pid"
    done
}
end_pid() {
    local pid=$1
    kill -TERM "$pid" 2>/dev/null || return 0
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "note: process $pid did not end on SIGTERM within 5 s; killing it"
    kill -KILL "$pid" 2>/dev/null
}
cleanup() {
    if [[ -n "$weston_pid" ]]; then
        local helpers
        helpers=$(children_of "$weston_pid")
        end_pid "$weston_pid"
        wait "$weston_pid" 2>/dev/null
        for pid in $helpers; do
            end_pid "$pid"
        done
    fi
    rm -rf -- "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export TMPDIR=$scratch

# The compositor's socket, the accessibility bus's and the program's runtime files all go into
# a runtime folder of this run's own, which must be private.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 -- "$XDG_RUNTIME_DIR" || fail "cannot make the runtime folder"
# Nothing from an outer session may leak in, and no user configuration of weston applies.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET
export XDG_CONFIG_HOME=$scratch/config
mkdir -p -- "$XDG_CONFIG_HOME"
printf '[core]\nidle-time=0\n' >"$scratch/weston.ini"

socket=pascal-loops-test-$$
weston --backend=headless-backend.so --use-pixman --socket="$socket" --config="$scratch/weston.ini" \
    --width=1280 --height=1024 >"$scratch/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 200); do
    [[ -S "$XDG_RUNTIME_DIR/$socket" ]] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -S "$XDG_RUNTIME_DIR/$socket" ]]; then
    cat "$scratch/weston.log"
    fail "weston did not open its socket $socket within 20 s"
fi
echo "weston (pid $weston_pid) listens on $socket"
export WAYLAND_DISPLAY=$socket

dbus-run-session -- "$python" "$here/wayland_test.py" "$program" "$sample"
status=$?

if [[ $status -ne 0 ]]; then
    echo "weston printed:"
    cat "$scratch/weston.log"
    echo "the Wayland test failed with status $status"
fi
exit $status
