# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the launchers of the tests that drive the program through the accessibility bus, on
# a virtual X server or on a Wayland compositor; sourced, not run.

# fail MESSAGE: the launcher cannot run its test.
fail() {
    echo "FAIL: $*"
    exit 1
}

# launcher_arguments "$@": every launcher takes PROGRAM SAMPLE_FOLDER; sets program and sample,
# and python, the system's Python, which has the Debian packages (pyatspi among them) that a
# Python found first on PATH may lack.
launcher_arguments() {
    if [[ $# -ne 2 ]]; then
        echo "usage: $0 PROGRAM SAMPLE_FOLDER" >&2
        exit 2
    fi
    program=$1
    sample=$2
    python=/usr/bin/python3
    [[ -x "$program" ]] || fail "the program $program is not an executable file"
    [[ -f "$sample/Zyx_vopr.txt" ]] || fail "the sample folder $sample holds no Zyx_vopr.txt"
}

# require_tools HINT TOOL...: fails, saying HINT, unless every tool is on PATH.
require_tools() {
    local hint=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing: $hint"
    done
}

# require_python_modules HINT MODULE...: fails, saying HINT, unless the system's Python imports
# every module.
require_python_modules() {
    local hint=$1 modules
    shift
    modules=$(IFS=,; echo "$*")
    "$python" -c "import $modules" 2>/dev/null || fail "$python cannot import ${modules//,/ and }: $hint"
}

# wait_for_x_server SCRATCH: xvfb-run tells its X server to end but does not wait for it. The
# server is the one process whose authority file lies in the run's own folder SCRATCH; it is
# waited for, boundedly, and killed when it outlives xvfb-run by 5 s.
wait_for_x_server() {
    local scratch=$1 server=""
    for _ in $(seq 100); do
        server=$(pgrep -f -- "-auth $scratch/" || true)
        [[ -z "$server" ]] && break
        sleep 0.05
    done
    if [[ -n "$server" ]]; then
        echo "note: the X server (pid $server) outlived xvfb-run by 5 s; killing it"
        kill -KILL $server 2>/dev/null
    fi
}

# report_failure STATUS SCRATCH WHAT: after a failed run, what the X server printed and which test
# failed with which status.
report_failure() {
    local status=$1 scratch=$2 what=$3
    if [[ $status -ne 0 ]]; then
        if [[ -s "$scratch/xvfb.log" ]]; then
            echo "The X server printed:"
            cat "$scratch/xvfb.log"
        fi
        echo "$what failed with status $status"
    fi
}
