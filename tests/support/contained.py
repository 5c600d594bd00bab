#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a test command so that it leaves no process behind, optionally inside a session bus of its own.

Usage: contained.py [--session-bus] [--grace SECONDS] -- COMMAND [ARGUMENTS...]

The runner makes itself the reaper of every process the command starts (PR_SET_CHILD_SUBREAPER):
a daemon that a test starts, however it detaches itself, stays its descendant. When the command
has ended, the runner waits, boundedly, for those that are still running to end by themselves (a
session bus ends its services when it ends, a Wine server its service processes), then ends the
rest by their process ids and names them. The command's exit status is passed through.

With --session-bus the command runs under dbus-run-session, with a private session bus that ends
with it, so that no toolkit autolaunches one (dbus-launch --autolaunch) that would outlive the
test. Where dbus-run-session is missing, the session bus's address names a socket that does not
exist: no bus can be reached and none is launched.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36


def children(pid):
    """The process ids whose parent is pid, read from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        # After the name: the state, then the parent's id.
        if int(fields[1]) == pid and fields[0] != b"Z":
            found.append(int(entry))
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip() or f"pid {pid}"
    except OSError:
        return f"pid {pid}"


def reap():
    """Collects every ended child, so that none stays a zombie."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def end_leftovers(grace):
    """Waits up to grace seconds for the remaining descendants to end, then ends them."""
    me = os.getpid()
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline:
        reap()
        if not children(me):
            return
        time.sleep(0.05)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        left = children(me)
        if not left:
            return
        for pid in left:
            print(f"contained.py: {command_line(pid)} (pid {pid}) outlived the test by {grace:.0f} s; "
                  f"sending it {signal.Signals(sig).name}", flush=True)
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        end = time.monotonic() + 5
        while time.monotonic() < end and children(me):
            reap()
            time.sleep(0.05)
    reap()


def main(argv):
    session_bus = False
    grace = 10.0
    args = argv[1:]
    while args and args[0] != "--":
        if args[0] == "--session-bus":
            session_bus = True
            args = args[1:]
        elif args[0] == "--grace" and len(args) > 1:
            grace = float(args[1])
            args = args[2:]
        else:
            break
    if args[:1] == ["--"]:
        args = args[1:]
    if not args:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2

    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print(f"contained.py: cannot become a subreaper: {os.strerror(ctypes.get_errno())}", file=sys.stderr)
        return 2

    env = dict(os.environ)
    scratch = None
    if session_bus:
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID", "DBUS_SESSION_BUS_WINDOWID",
                     "AT_SPI_BUS_ADDRESS"):
            env.pop(name, None)
        if shutil.which("dbus-run-session"):
            args = ["dbus-run-session", "--"] + args
        else:
            scratch = tempfile.mkdtemp(prefix="no-session-bus-")
            env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={scratch}/no-bus"

    # A signal that stops the runner stops the command, and the clean-up still runs.
    child = subprocess.Popen(args, env=env)

    def forward(number, frame):
        try:
            os.kill(child.pid, number)
        except ProcessLookupError:
            pass
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, forward)
    # Every process orphaned while the command runs is collected as it ends, so that none lingers
    # as a zombie that a test's "is it still running?" would take for a live one.
    while True:
        pid, wait_status = os.waitpid(-1, 0)
        if pid == child.pid:
            status = os.waitstatus_to_exitcode(wait_status)
            break
    end_leftovers(grace)
    if scratch:
        shutil.rmtree(scratch, ignore_errors=True)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
