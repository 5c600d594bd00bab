#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs orca_test.py: the real Orca screen reader against the real program, on a virtual X server
# of its own, inside a session bus of its own, with a home, settings, speech server and sound
# device of its own, so that the test never reaches the desktop, the buses, the settings or the
# sound of whoever runs it.
# Usage: run-orca-test.sh PROGRAM SAMPLE_FOLDER
set -u

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-common.sh
source "$here/xvfb-common.sh"
launcher_arguments "$@"
require_tools "run tools/install-deps.sh" \
    xvfb-run xauth Xvfb dbus-run-session dbus-daemon orca speech-dispatcher xdotool localedef
[[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ]] ||
    fail "the espeak-ng module of speech-dispatcher is missing: install speech-dispatcher-espeak-ng"
# Orca, pyatspi and speechd are Debian packages for the system's Python.
require_python_modules "install python3-pyatspi and python3-speechd" pyatspi speechd

# Every file of the run goes into one folder that goes when the run ends, even if the test itself
# was killed.
scratch=$(mktemp -d) || fail "cannot make a temporary folder"
# ORCA_TEST_KEEP names a folder that keeps Orca's debug output and speech log, to see afterwards
# what Orca heard from the program and why it spoke as it did.
keep() {
    if [[ -n "${ORCA_TEST_KEEP:-}" ]]; then
        mkdir -p "$ORCA_TEST_KEEP" && cp -f "$scratch"/orca-debug.txt "$scratch"/speech.log "$ORCA_TEST_KEEP"/ 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap keep EXIT
export TMPDIR=$scratch

# A home and XDG folders of the run's own: Orca keeps its settings there and speech-dispatcher
# looks there for its configuration.
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" &&
    chmod 700 "$XDG_RUNTIME_DIR" || fail "cannot prepare the private home in $HOME"
# Settings in memory only: no settings daemon of a desktop is reached or needed.
export GSETTINGS_BACKEND=memory

# Russian, as a student of the course runs it: Orca speaks its own words in Russian too. The
# locale is generated into a folder of the run's own if the machine has none.
if locale -a 2>/dev/null | grep -qiE '^ru_RU\.utf-?8$'; then
    :
else
    export LOCPATH=$scratch/locale
    mkdir -p "$LOCPATH"
    localedef -i ru_RU -f UTF-8 "$LOCPATH/ru_RU.UTF-8" 2>"$scratch/localedef.log" ||
        { cat "$scratch/localedef.log"; fail "cannot generate the locale ru_RU.UTF-8 (install locales)"; }
fi
export LANG=ru_RU.UTF-8 LANGUAGE=ru
unset LC_ALL LC_MESSAGES LC_CTYPE

# Sound goes to ALSA's null device: there is no sound card here, and through the stock PulseAudio
# output with no device Orca stalls after its first few utterances.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"

# speech-dispatcher's configuration: the system's, with ALSA for output and espeak-ng for voice.
speechd_conf=$scratch/speechd
cp -r /etc/speech-dispatcher "$speechd_conf" || fail "cannot copy /etc/speech-dispatcher"
cat >>"$speechd_conf/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ru"
EOF

# Nothing from an outer session may leak in: the session bus comes from dbus-run-session, the
# accessibility bus and the program's platform from the test.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY SPEECHD_ADDRESS
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY

# Server numbers from 180 up keep clear of the other tests under Xvfb, which start from 99 and
# 170, when ctest runs them at once. -noreset: see run-atspi-test.sh.
xvfb-run -a -n 180 -e "$scratch/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    dbus-run-session -- "$python" "$here/orca_test.py" "$program" "$sample" "$scratch"
status=$?

wait_for_x_server "$scratch"
report_failure $status "$scratch" "the Orca test"
exit $status
