# SPDX-License-Identifier: GPL-3.0-or-later
"""The display, the window system, the pointer and the keyboard, and reading text off the screen.

Everything here runs the command-line tools of a Debian desktop (Xvfb, openbox, xdotool, xprop,
xwininfo, ImageMagick's import and convert, Tesseract) and waits for nothing without a deadline.
"""

import dataclasses
import difflib
import os
import re
import shutil
import signal
import subprocess
import time

# How long one command-line tool may take before it counts as hanging, in seconds.
TOOL_SECONDS = 20

# Two texts agree when their similarity (difflib's ratio of the normalised texts) reaches this
# and their numbers are the same. The two nearest captions the program shows, «Теоретическая
# часть» and «Практическая часть», are 0.81 alike, so a reading of one never passes for the
# other; a reading of a 19-letter caption with two letters wrong is still 0.89 alike.
THRESHOLD = 0.85

# Latin letters that Tesseract's Russian data gives for the Cyrillic letters they look like.
LOOKALIKES = str.maketrans("aceopxykmhb", "асеорхукмнв")


class Failure(Exception):
    """A check that did not hold; its message says what was expected and what was found."""


class Deadline:
    """A point in time after which no wait goes on: the whole run's limit."""

    def __init__(self, seconds):
        self.end = time.monotonic() + seconds
        self.seconds = seconds

    def left(self):
        return self.end - time.monotonic()

    def clip(self, seconds):
        """The seconds a wait may take: its own bound, cut to what is left of the run."""
        left = self.left()
        if left <= 0:
            raise Failure(f"the run's limit of {self.seconds} s has passed")
        return min(seconds, left)


def wait_for(what, probe, seconds, deadline, interval=0.1):
    """Calls probe until it returns something true and returns that; fails after the seconds."""
    end = time.monotonic() + deadline.clip(seconds)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= end:
            raise Failure(f"timed out after {seconds:g} s waiting for {what}")
        time.sleep(interval)


def tool(args, env=None, data=None, check=True):
    """Runs a command-line tool to its end, boundedly, and returns its standard output as bytes."""
    if args[0] == "tesseract":
        # Tesseract's OpenMP threads wait for each other by spinning: on a busy machine one
        # reading then takes many times as long as on one thread, which is all a line needs.
        env = dict(env if env is not None else os.environ, OMP_THREAD_LIMIT="1")
    try:
        done = subprocess.run(args, env=env, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=TOOL_SECONDS, check=False)
    except subprocess.TimeoutExpired as error:
        raise Failure(f"{args[0]} did not end within {TOOL_SECONDS} s") from error
    if check and done.returncode != 0:
        raise Failure(f"{' '.join(args)} failed with {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def stop(process, seconds=5):
    """Ends a process that this harness started, and all it started in its session, by their id:
    politely first, then by force. Returns its exit status."""
    if process is None or process.poll() is not None:
        return None if process is None else process.returncode
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            return process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            continue
    return process.poll()


def start(args, env, cwd=None, log=None):
    """Starts a process in a session of its own, so that stop() ends what it starts too."""
    output = open(log, "wb") if log else subprocess.DEVNULL
    try:
        return subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.STDOUT, start_new_session=True)
    finally:
        if log:
            output.close()


def descendants(root):
    """The process ids of root and everything it started that is still running."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = set(), [root]
    while todo:
        pid = todo.pop()
        if pid not in found:
            found.add(pid)
            todo.extend(children.get(pid, []))
    return found


class Display:
    """A virtual X server of its own with a window manager, openbox, on it."""

    def __init__(self, scratch, deadline, width=1280, height=1024, first=300):
        self.width, self.height = width, height
        self.server = self.manager = None
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"):
            self.env.pop(name, None)
        # No configuration of the user's reaches the window manager or the program.
        for name, folder in (("XDG_RUNTIME_DIR", "runtime"), ("XDG_CONFIG_HOME", "config")):
            self.env[name] = os.path.join(scratch, folder)
            os.makedirs(self.env[name], mode=0o700, exist_ok=True)
        self.env["QT_QPA_PLATFORM"] = "xcb"
        try:
            self._start_server(scratch, deadline, first)
            self._start_manager(scratch, deadline)
        except BaseException:
            self.close()
            raise

    def _start_server(self, scratch, deadline, first):
        # Another user of this machine may take a free number at the same moment; the server
        # then fails on its lock, and the next number is tried.
        for number in range(first, first + 100):
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.env["DISPLAY"] = f":{number}"
            self.server = start(["Xvfb", f":{number}", "-screen", "0", f"{self.width}x{self.height}x24",
                                 "-nolisten", "tcp", "-noreset"], self.env, log=os.path.join(scratch, "xvfb.log"))
            try:
                wait_for(f"the X server on :{number}", lambda: self.server.poll() is not None or self._answers(),
                         10, deadline)
            except Failure:
                stop(self.server)
                raise
            if self.server.poll() is None:
                return
        raise Failure(f"no free display number from {first} on")

    def _answers(self):
        return subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=TOOL_SECONDS, check=False).returncode == 0

    def _start_manager(self, scratch, deadline):
        args = ["openbox", "--sm-disable"]
        if os.path.exists("/etc/xdg/openbox/rc.xml"):
            shutil.copy("/etc/xdg/openbox/rc.xml", os.path.join(scratch, "rc.xml"))
            args += ["--config-file", os.path.join(scratch, "rc.xml")]
        self.manager = start(args, self.env, log=os.path.join(scratch, "openbox.log"))
        wait_for("openbox to manage the screen",
                 lambda: b"window id" in tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False),
                 20, deadline)

    def close(self):
        stop(self.manager)
        stop(self.server)


@dataclasses.dataclass
class Window:
    """A top-level window as the window system reports it: its client area on the screen."""
    id: int
    name: str
    pid: int
    x: int
    y: int
    width: int
    height: int

    @property
    def size(self):
        return (self.width, self.height)

    def __str__(self):
        return f"0x{self.id:x} «{self.name}» {self.width}x{self.height} at {self.x},{self.y}"


class Screen:
    """What the window system says of the windows, input sent to them, and screenshots."""

    def __init__(self, display):
        self.env = dict(display.env)
        # xprop prints names in the character set of its locale.
        self.env["LC_ALL"] = "C.UTF-8"

    def run(self, *args, check=True):
        return tool(list(args), self.env, check=check).decode("utf-8", errors="replace")

    def _property(self, window, name):
        """The value of a window's property as xprop prints it after "=", or None."""
        out = self.run("xprop", "-id", str(window), "-notype", name, check=False)
        head, sep, value = out.partition(" = ")
        return value.strip() if sep and head.strip() == name else None

    def name(self, window):
        """The window's _NET_WM_NAME, the title in UTF-8 that window managers show."""
        value = self._property(window, "_NET_WM_NAME")
        if value is None or len(value) < 2:
            return ""
        return re.sub(r'\\(.)', r'\1', value[1:-1])

    def legacy_name(self, window):
        """The window's WM_NAME, for clients that read only the old property."""
        value = self._property(window, "WM_NAME")
        if value is None or len(value) < 2:
            return ""
        return re.sub(r'\\(.)', r'\1', value[1:-1])

    def window(self, window):
        """The window, or None when it is not mapped or no longer there."""
        info = self.run("xwininfo", "-id", str(window), check=False)
        if "IsViewable" not in info:
            return None
        field = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        pid = self._property(window, "_NET_WM_PID")
        return Window(window, self.name(window), int(pid) if pid and pid.isdigit() else 0,
                      field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))

    def windows(self, pids=None):
        """The mapped top-level windows the window manager manages, bottom to top; only those of
        the given processes when pids is given."""
        out = self.run("xprop", "-root", "-notype", "_NET_CLIENT_LIST_STACKING", check=False)
        ids = [int(found, 16) for found in re.findall(r"0x[0-9a-f]+", out)]
        found = []
        for window in ids:
            info = self.window(window)
            if info and (pids is None or info.pid in pids):
                found.append(info)
        return found

    def active(self):
        out = self.run("xdotool", "getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None

    def click(self, window, x, y):
        """Clicks the first button at a point of the window's client area."""
        self.run("xdotool", "mousemove", "--window", str(window.id), str(x), str(y), "click", "1")

    def key(self, *keys):
        """Types keys into the window that has the keyboard focus."""
        self.run("xdotool", "key", "--delay", "60", *keys)

    def shot(self, path):
        """A screenshot of the whole screen, saved as a PNG file."""
        tool(["import", "-window", "root", path], self.env)
        return Shot(path, self.env)


@dataclasses.dataclass
class Line:
    """A line of text that Tesseract found, with its box in the window's coordinates."""
    text: str
    x: int
    y: int
    width: int
    height: int

    @property
    def centre(self):
        return (self.x + self.width // 2, self.y + self.height // 2)


class Shot:
    """A screenshot, from which regions of a window are read."""

    def __init__(self, path, env):
        self.path, self.env = path, env

    def _crop(self, window, box):
        x, y, width, height = box
        return ["-crop", f"{width}x{height}+{window.x + x}+{window.y + y}", "+repage"]

    def pixels(self, window, box):
        """The region's pixels as (red, green, blue) triples, row by row."""
        raw = tool(["convert", self.path, *self._crop(window, box), "-depth", "8", "rgb:-"], self.env)
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]

    def _prepared(self, window, box, scale, threshold):
        """The region made ready for Tesseract: grey, scaled up, and black on white if asked."""
        args = ["convert", self.path, *self._crop(window, box), "-colorspace", "Gray", "-resize", f"{scale}%"]
        if threshold is not None:
            args += ["-threshold", f"{threshold}%"]
        return tool(args + ["png:-"], self.env)

    def read(self, window, box, psm=7, lang="rus", scale=300, threshold=None):
        """The text in a region of the window, as Tesseract reads it (psm 7: one line, 6: a block)."""
        image = self._prepared(window, box, scale, threshold)
        out = tool(["tesseract", "stdin", "stdout", "-l", lang, "--psm", str(psm)], self.env, data=image)
        return " ".join(out.decode("utf-8", errors="replace").split())

    def lines(self, window, box, psm=6, lang="rus", scale=300, threshold=None):
        """The lines of text in a region, top to bottom, each with its box in window coordinates."""
        image = self._prepared(window, box, scale, threshold)
        out = tool(["tesseract", "stdin", "stdout", "-l", lang, "--psm", str(psm), "tsv"], self.env, data=image)
        grouped = {}
        for row in out.decode("utf-8", errors="replace").splitlines()[1:]:
            cells = row.split("\t")
            if len(cells) < 12 or cells[0] != "5" or not cells[11].strip():
                continue
            left, top, width, height = (int(cell) for cell in cells[6:10])
            grouped.setdefault(tuple(cells[1:5]), []).append((left, top, width, height, cells[11]))
        found = []
        for words in grouped.values():
            left = min(w[0] for w in words)
            top = min(w[1] for w in words)
            right = max(w[0] + w[2] for w in words)
            bottom = max(w[1] + w[3] for w in words)
            factor = scale / 100
            found.append(Line(" ".join(w[4] for w in sorted(words)), box[0] + int(left / factor),
                              box[1] + int(top / factor), int((right - left) / factor), int((bottom - top) / factor)))
        return sorted(found, key=lambda line: (line.y, line.x))


def normalise(text):
    """The text as it is compared: lower case, Latin look-alikes made Cyrillic, «ё» as «е», and
    every run of characters that are neither letters nor digits as one blank."""
    text = text.lower().translate(LOOKALIKES).replace("ё", "е")
    return " ".join(re.sub(r"[^\w]|_", " ", text).split())


def numbers(text):
    return re.findall(r"\d+", normalise(text))


def similarity(expected, seen):
    return difflib.SequenceMatcher(None, normalise(expected), normalise(seen)).ratio()


def agrees(expected, seen):
    """Whether a text read off the screen is the expected one: alike enough, with the same numbers."""
    return similarity(expected, seen) >= THRESHOLD and numbers(expected) == numbers(seen)


def best_line(expected, lines):
    """The line that is most like the expected text, and how alike they are."""
    scored = [(similarity(expected, line.text), line) for line in lines]
    return max(scored, key=lambda pair: pair[0], default=(0.0, None))
