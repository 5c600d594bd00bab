#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints a local HTML page with the real Chromium, headless, as a teacher's browser would:

    print-page.py PAGE.html OUTDIR SECONDS

writes OUTDIR/page.pdf (printed, A4, no header or footer), OUTDIR/page.png (a screenshot) and
OUTDIR/dom.html (the page's DOM once loaded). Each run of the browser has a profile of its own
under OUTDIR, no network (every host name resolves to nothing), no session bus of the user's, and
SECONDS at most; every process of it is ended afterwards, and the script says how many were left
("left: N") before it ended them. Exit status 0 when all three were written.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time


def processes_of(profile):
    """The processes whose command line names the profile: the browser's, and only those."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                if profile.encode() in f.read():
                    found.append(int(entry))
        except OSError:
            pass
    return found


def end_all(group, profile):
    """Ends the browser's process group, then any process of its profile that left the group."""
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
    left = processes_of(profile)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 10
    while processes_of(profile) and time.monotonic() < deadline:
        time.sleep(0.05)
    return left


def run(arguments, outdir, seconds):
    profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=outdir)
    command = ["/usr/bin/chromium", "--headless", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
               "--disable-extensions", "--disable-sync", "--disable-background-networking", "--disable-component-update",
               "--disable-breakpad", "--disable-crash-reporter", "--host-resolver-rules=MAP * ~NOTFOUND",
               f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        # The browser refuses to run as root with its sandbox; this browser opens one local page.
        command.append("--no-sandbox")
    environment = dict(os.environ, HOME=profile, XDG_CONFIG_HOME=profile, XDG_CACHE_HOME=profile,
                       DBUS_SESSION_BUS_ADDRESS="disabled:", LANG="ru_RU.UTF-8")
    environment.pop("DISPLAY", None)
    environment.pop("WAYLAND_DISPLAY", None)
    child = subprocess.Popen(command + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=environment, start_new_session=True)
    try:
        out, err = child.communicate(timeout=seconds)
        timed_out = False
    except subprocess.TimeoutExpired:
        out, err = b"", b""
        timed_out = True
    left = end_all(child.pid, profile)
    child.wait()
    return out, err, timed_out, left


def main():
    page, outdir, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    url = "file://" + os.path.abspath(page)
    pdf = os.path.join(outdir, "page.pdf")
    png = os.path.join(outdir, "page.png")
    dom = os.path.join(outdir, "dom.html")
    runs = [
        ["--no-pdf-header-footer", "--print-to-pdf-no-header", f"--print-to-pdf={pdf}", url],
        ["--window-size=1200,1600", f"--screenshot={png}", url],
        ["--dump-dom", url],
    ]
    status = 0
    total_left = 0
    for number, arguments in enumerate(runs):
        started = time.monotonic()
        out, err, timed_out, left = run(arguments, outdir, seconds)
        total_left += len(left)
        print(f"run {number + 1}: {time.monotonic() - started:.1f} s{' (timed out)' if timed_out else ''}")
        if timed_out:
            status = 1
        if number == 2:
            with open(dom, "wb") as f:
                f.write(out)
        if timed_out or (number == 2 and not out):
            sys.stderr.write(err.decode(errors="replace")[-2000:])
    for path in (pdf, png, dom):
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            print(f"missing: {path}")
            status = 1
    print(f"left: {total_left}")
    return status


if __name__ == "__main__":
    sys.exit(main())
