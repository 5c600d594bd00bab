#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs atspi_test.py on a virtual X server of its own and inside a session bus of its own, so that
# the test never reaches the desktop, the session bus or the accessibility bus of whoever runs it.
# Usage: run-atspi-test.sh PROGRAM SAMPLE_FOLDER
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-common.sh
source "$here/xvfb-common.sh"
launcher_arguments "$@"
require_tools "install xvfb, xauth, dbus and xdotool" xvfb-run xauth Xvfb dbus-run-session dbus-daemon xdotool
require_python_modules "install python3-pyatspi and at-spi2-core" pyatspi

# Every temporary file of the run, the test's scratch copy of the sample folder among them, goes
# into one folder that goes when the run ends, even if the test itself was killed.
scratch=$(mktemp -d) || fail "cannot make a temporary folder"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

# The accessibility bus puts its socket in the runtime folder, which must exist and be private.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$scratch/runtime
fi
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" ||
    fail "cannot prepare the runtime folder $XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR

# Nothing from an outer session may leak in: the test's own session bus comes from
# dbus-run-session, its own accessibility bus from the test, and the program's platform from the
# test (ctest sets QT_QPA_PLATFORM=offscreen for the widget tests).
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY

# Server numbers from 170 up keep clear of the other end-to-end test, which starts from 99, when
# ctest runs both at once. Without -noreset the server resets whenever its last client leaves,
# and a client that connects during the reset is refused: the accessibility bus's processes may
# leave the server just as the program connects to it.
xvfb-run -a -n 170 -e "$scratch/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    dbus-run-session -- "$python" "$here/atspi_test.py" "$program" "$sample"
status=$?

wait_for_x_server "$scratch"
report_failure $status "$scratch" "the accessibility test"
exit $status
