#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows program's start-up under Wine, measured from outside, against a plain Win32 floor.

Usage: startup_wine.py --ours PROGRAM.exe --floor FLOOR.exe [--runs N] [--samples FILE]
                       [--prefix DIR] [--target RATIO]

On a virtual X server of its own and under one Wine server that stays up for the whole run, the
two programs are started in turn (A B A B ...). Each start is timed from just before the Wine
loader is executed to the moment the X server maps a top-level window titled as the program's
main window (MapNotify on the root window), and the program is ended at once. The first start of
each program, which also fills the system's file cache and Wine's own, is not counted. The medians
are printed as a row of the benchmark table (bench/Table.h's format: ROW, tab-separated).
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TITLE = "Обучаяющая программа"
WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "windows", "wine-run")
LOADER = os.environ.get("WINE_RUN_LOADER", "/usr/lib/wine/wine64")
SERVER = os.environ.get("WINE_RUN_SERVER", "/usr/lib/wine/wineserver64")

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("pad", ctypes.c_long * 24)]


class X:
    """The few calls of Xlib the measurement needs."""

    def __init__(self, display_name):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
        self.lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        self.lib.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the display {display_name}")
        self.root = self.lib.XDefaultRootWindow(self.display)
        self.net_wm_name = self.lib.XInternAtom(self.display, b"_NET_WM_NAME", 0)
        self.utf8 = self.lib.XInternAtom(self.display, b"UTF8_STRING", 0)
        self.lib.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XFlush(self.display)

    def name(self, window):
        kind, form, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.lib.XGetWindowProperty(self.display, window, self.net_wm_name, 0, 1024, 0, self.utf8,
                                       ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                                       ctypes.byref(after), ctypes.byref(data)) != 0 or not data.value:
            return ""
        text = ctypes.string_at(data.value, count.value).decode("utf-8", errors="replace")
        self.lib.XFree(data)
        return text

    def drain(self):
        event = Event()
        while self.lib.XPending(self.display):
            self.lib.XNextEvent(self.display, ctypes.byref(event))

    def await_map(self, title, deadline):
        """Waits for a top-level window titled title to be mapped; returns the monotonic time it
        was seen, or None at the deadline."""
        event = Event()
        fd = self.lib.XConnectionNumber(self.display)
        while True:
            while self.lib.XPending(self.display):
                self.lib.XNextEvent(self.display, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    seen = time.monotonic()
                    if self.name(event.map.window) == title:
                        return seen
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([fd], [], [], left)


def start_display(scratch):
    """Starts Xvfb on a free display number; returns its process and the display's name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    end = time.monotonic() + 20
    while not number.endswith(b"\n") and time.monotonic() < end:
        ready, _, _ = select.select([read], [], [], 1)
        if ready:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
    os.close(read)
    if not number.strip():
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number.decode().strip()


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--ours", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--samples")
    parser.add_argument("--prefix")
    parser.add_argument("--target", type=float, default=1.1)
    parser.add_argument("--label", default="Wine 8 on Xvfb")
    options = parser.parse_args(argv[1:])

    scratch = tempfile.mkdtemp(prefix="bench-wine-")
    prefix = os.path.abspath(options.prefix or os.path.join(scratch, "prefix"))
    xvfb, display = start_display(scratch)
    env = dict(os.environ, DISPLAY=display, WINE_RUN_PREFIX=prefix, WINE_RUN_SESSION_OWNER=str(os.getpid()))
    for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    programs = {"ours": os.path.abspath(options.ours), "floor": os.path.abspath(options.floor)}
    samples = {"ours": [], "floor": []}
    folder = os.path.join(scratch, "folder")
    os.mkdir(folder)
    try:
        # One Wine server, its services and its desktop up for the whole run, as on a Windows
        # machine that is already running.
        subprocess.run([WINE_RUN, "--start-session"], env=env, check=True, timeout=600,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        wine_env = dict(env, WINEPREFIX=prefix, WINELOADER=LOADER, WINESERVER=SERVER, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        x = X(display)
        for run in range(options.runs + 1):
            for which in ("ours", "floor"):
                x.drain()
                began = time.monotonic()
                process = subprocess.Popen([LOADER, programs[which]], cwd=folder, env=wine_env,
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True)
                seen = x.await_map(TITLE, began + 60)
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                if seen is None:
                    raise RuntimeError(f"{programs[which]} showed no window titled «{TITLE}» within 60 s")
                # Wine ends the killed program's threads on the server's side; the next start
                # waits for that, so that the two never overlap.
                if run > 0:
                    samples[which].append(seen - began)
        ours = statistics.median(samples["ours"])
        floor = statistics.median(samples["floor"])
        ratio = ours / floor
        verdict = "met" if ratio <= options.target else "MISSED"
        if options.samples:
            with open(options.samples, "w") as out:
                out.write("run\tours_ms\tfloor_ms\n")
                for n, (a, b) in enumerate(zip(samples["ours"], samples["floor"]), 1):
                    out.write(f"{n}\t{a * 1000:.1f}\t{b * 1000:.1f}\n")
        print(f"ROW\t1. start-up under Wine ({options.label}): exec to the main window mapped\t"
              f"{ours * 1000:.2f} ms\t{floor * 1000:.2f} ms\t{ratio:.3f}\t<= {options.target:.2f}\t{verdict}", flush=True)
        return 0
    finally:
        subprocess.run([WINE_RUN, "--end-session"], env=env, timeout=120,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
