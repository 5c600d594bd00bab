# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that run a test under xvfb-run; sourced, not run.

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
