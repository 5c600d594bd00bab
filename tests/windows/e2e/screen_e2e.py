#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program on a virtual X server and reads what it shows off the screen.

Usage: screen_e2e.py PROGRAM [--wine WINE_RUN] [--artifacts FOLDER] [--limit SECONDS]

PROGRAM is the program's Linux binary, or with --wine its .exe, which is then started as
"WINE_RUN PROGRAM". Either way it runs in a folder of the test's own, under openbox on an Xvfb
of its own, and is driven with xdotool by the pointer and the keyboard. The window system tells
the windows' titles and sizes; Tesseract's Russian data reads the captions, the questions, the
score and the grade from screenshots. Every check is a named case; a case that fails says what it
expected and what it saw, and leaves a screenshot in the artifacts folder. Every wait has a bound,
and so has the whole run. Exits with 0 when every case holds, 1 when one failed, 2 when the
harness itself could not run.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import xscreen
from xscreen import Failure, agrees, best_line, similarity, wait_for

MAIN_TITLE = "Обучаяющая программа"
MAIN_SIZE = (550, 450)
COURSE_SIZE = (659, 474)
# The main menu's buttons from top to bottom, each at its place in the client area.
MENU_BUTTONS = [
    ("Теоретическая часть", (24, 192, 177, 33)),
    ("Практическая часть", (168, 264, 177, 33)),
    ("Тестирование", (328, 320, 169, 33)),
    ("Выход", (192, 392, 177, 33)),
]
TABS = "Теоретическая часть Практическая часть Тестирование"
# «Назад» stands on the course window itself, outside the page control.
BACK_BUTTON = (576, 440, 75, 25)
# The picture's title, three lines of bold type across its upper third.
PICTURE_TITLE = [
    "Изучение циклических операторов языка Pascal",
    "для решения алгебратческих и трансцендентных",
    "уравнений",
]
PICTURE_TITLE_BOX = (0, 40, 550, 120)
# Stretches of sky that no button covers. A window that shows no picture there is flat button
# face; the picture's clouds and gradient make the colours vary and blue rule.
SKY_BOXES = [(220, 200, 300, 50), (0, 300, 150, 130), (380, 370, 170, 70)]
SKY_DEVIATION = 6.0
# The tab bar, the top of a page's text, and the testing page down to «Дальше». How high the
# tabs stand is the toolkit's choice, so the page's regions begin a little above where its text
# can begin; only the lines read there count, not where they stand.
TAB_BAR = (0, 2, 500, 22)
PAGE_TOP = (0, 20, 657, 96)
TEST_PAGE = (0, 20, 657, 416)
# The band of the course window where the radio buttons' round indicators stand (the buttons
# stand 16 pixels into the group box, which the page moves a few pixels on), and how much darker,
# on a scale of 0 to 255, the selected one's filled indicator is than the others' at the least.
# Seen on the Linux program: 28.6 selected, 12.9 not.
INDICATORS = (10, 28)
SELECTION_MARGIN = 5.0
# Where «Дальше» stands, below the group box at the page's right, clear of the box's frame and the
# page's edge, whose lines Tesseract would read with it;
# «Назад» is further down. The tab bar is read without the empty band to the right of the tabs.
FURTHER_AREA = (545, 386, 104, 44)

# The test's question file: question n asks for the answer KEY[n - 1].
KEY = [1, 2, 3, 3, 2, 1, 1, 3, 2, 2, 1, 3, 1, 2, 3]
ORDINALS = ["первый", "второй", "третий"]
# The options the test chooses: right but for questions 3, 7, 10 and 14.
CHOICES = [1, 2, 1, 3, 2, 1, 2, 3, 2, 3, 1, 3, 1, 1, 3]


def question(n):
    return f"Вопрос номер {n}: какой ответ верен?"


def option(n, i):
    return f"Ответ {n}.{i}, {ORDINALS[i - 1]}"


def question_file():
    lines = []
    for n, right in enumerate(KEY, 1):
        lines.append("?" + question(n))
        lines += [("+" if right == i else "-") + option(n, i) for i in (1, 2, 3)]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def grade(score):
    """The school grade of a score of 1 to 15."""
    return 2 if score < 6 else 3 if score < 11 else 4 if score < 14 else 5


def application_title(program):
    """The program's file name up to its first dot, its first letter kept, the rest lower case."""
    name = os.path.basename(program).split(".", 1)[0]
    return name[:1] + name[1:].lower()


class Program:
    """One run of the program in a folder, on the test's display."""

    def __init__(self, run, folder):
        self.run, self.folder = run, folder
        command = [run.wine, run.program] if run.wine else [run.program]
        run.starts += 1
        self.log = os.path.join(run.scratch, f"program-{run.starts}.log")
        self.process = xscreen.start(command, run.display.env, cwd=run.folders[folder], log=self.log)
        try:
            self.main = self.await_window(f"the main window «{MAIN_TITLE}»",
                                          lambda w: w.name == MAIN_TITLE and w.size == MAIN_SIZE, run.start_seconds)
        except BaseException:
            self.stop()
            raise

    def windows(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended with {self.process.returncode}: {self.said()}")
        return self.run.screen.windows(xscreen.descendants(self.process.pid))

    def said(self):
        with open(self.log, "rb") as log:
            return log.read().decode("utf-8", errors="replace").strip()[-2000:] or "(nothing)"

    def await_window(self, what, test, seconds=20):
        try:
            return wait_for(what, lambda: next((w for w in self.windows() if test(w)), None), seconds,
                            self.run.deadline)
        except Failure as failure:
            if self.process.poll() is not None:
                raise
            shown = "; ".join(str(w) for w in self.windows()) or "none"
            raise Failure(f"{failure}; the program's windows: {shown}") from None

    def await_gone(self, what, window, seconds=20):
        wait_for(f"{what} to close", lambda: self.run.screen.window(window.id) is None, seconds, self.run.deadline)

    def await_active(self, what, window, seconds=20):
        if self.run.wine:
            # Wine 8 asks no window manager to activate a window that the program brings to the
            # front, as Windows itself does; it leaves that to the manager, which does not for a
            # window shown over a disabled one. Under Wine the test brings the window to the front,
            # as the user would by a click, once it has waited a moment for the manager.
            try:
                wait_for(f"{what} to be active", lambda: self.run.screen.active() == window.id, 3, self.run.deadline)
                return
            except Failure:
                self.run.screen.run("xdotool", "windowactivate", str(window.id), check=False)
        wait_for(f"{what} to be active", lambda: self.run.screen.active() == window.id, seconds, self.run.deadline)

    def course_window(self, what="the course window"):
        return self.await_window(what, lambda w: w.name == "" and w.size == COURSE_SIZE)

    def error_box(self, what):
        title = self.run.title
        return self.await_window(f"{what} titled «{title}»", lambda w: w.name == title and w.size != COURSE_SIZE)

    def only_main_window(self):
        return [w.id for w in self.windows()] == [self.main.id]

    def press_menu_button(self, caption):
        x, y, width, height = dict(MENU_BUTTONS)[caption]
        self.run.screen.click(self.main, x + width // 2, y + height // 2)

    def exit_status(self, seconds=20):
        """Waits for the program to end and returns its exit status, or None if it runs on."""
        end = time.monotonic() + self.run.deadline.clip(seconds)
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return self.process.returncode
            time.sleep(0.1)
        return self.process.poll()

    def stop(self):
        if self.run.wine and self.process.poll() is None:
            # The Wine server ends the program and Wine's own service processes politely; ended
            # by a signal with the runner, the services would outlive the server.
            self.run.end_wine_server()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
        xscreen.stop(self.process)


class Run:
    """The run's display, its program, its folders and what it has measured."""

    def __init__(self, options, scratch):
        self.program = os.path.abspath(options.program)
        self.wine = os.path.abspath(options.wine) if options.wine else None
        self.title = application_title(self.program)
        self.artifacts = os.path.abspath(options.artifacts)
        self.scratch = scratch
        self.deadline = xscreen.Deadline(options.limit)
        # Wine may take long to start the first program on a fresh prefix.
        self.start_seconds = 90 if self.wine else 30
        self.starts = 0
        self.readings = []
        self.current = None
        self.folders = {}
        for name, content in (("questions", question_file()), ("empty", None)):
            folder = os.path.join(scratch, name)
            os.mkdir(folder)
            if content is not None:
                with open(os.path.join(folder, "Zyx_vopr.txt"), "wb") as file:
                    file.write(content)
            self.folders[name] = folder
        self.display = xscreen.Display(scratch, self.deadline)
        self.screen = xscreen.Screen(self.display)

    def program_in(self, name):
        """The program running in the named folder, at its main menu with no other window open;
        a program left in another state by a failed case is ended and started anew."""
        current = self.current
        if current and (current.folder != name or current.process.poll() is not None or not current.only_main_window()):
            current.stop()
            current = None
        if current is None:
            current = self.current = Program(self, name)
        current.await_active("the main window", current.main)
        return current

    def shot(self):
        # Each screenshot is read before the next is taken, so one file serves them all.
        return self.screen.shot(os.path.join(self.scratch, "shot.png"))

    def expect(self, what, expected, seen):
        """Checks a text read off the screen; keeps how alike it was for the run's summary."""
        ratio = similarity(expected, seen)
        self.readings.append(ratio)
        if not agrees(expected, seen):
            raise Failure(f"{what}: expected «{expected}», read «{seen}» (similarity {ratio:.2f})")
        print(f"  read {what}: «{seen}» ({ratio:.2f})")

    def await_line(self, what, expected, window, box, seconds=20, readings=({},)):
        """Waits for a line that agrees with the expected text to be read in a region; returns it
        with all the lines read there. Each of the readings (Shot.lines' settings) reads the region
        anew, and the lines of all of them count."""
        last = []

        def probe():
            shot = self.shot()
            last[:] = [line for reading in readings for line in shot.lines(window, box, **reading)]
            ratio, line = best_line(expected, last)
            return line and agrees(expected, line.text) and (line, list(last))

        try:
            line, lines = wait_for(what, probe, seconds, self.deadline, interval=0.2)
        except Failure as failure:
            ratio, line = best_line(expected, last)
            read = " | ".join(l.text for l in last) or "nothing"
            raise Failure(f"{failure}: expected «{expected}», nearest «{line.text if line else ''}»"
                          f" ({ratio:.2f}); read: {read}") from None
        self.expect(what, expected, line.text)
        return line, lines

    def save_failure(self, name):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, name + ".png")
        try:
            self.screen.shot(path)
            print(f"  screenshot: {path}")
        except Failure as failure:
            print(f"  no screenshot: {failure}")
        if self.current:
            shutil.copy(self.current.log, os.path.join(self.artifacts, name + ".log"))

    def end_wine_server(self):
        """Ends the Wine server of the run's prefix, with every program and service it serves,
        and waits (bounded) until it has ended."""
        prefix = os.environ.get("WINE_RUN_PREFIX")
        if not self.wine or not prefix or not os.path.isdir(prefix):
            return
        server = os.environ.get("WINE_RUN_SERVER", "/usr/lib/wine/wineserver64")
        env = dict(os.environ, WINEPREFIX=prefix)
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        try:
            # -k connects to a running server only; -w then waits for it to be gone.
            if subprocess.run([server, "-k"], timeout=30, **quiet).returncode == 0:
                subprocess.run([server, "-w"], timeout=30, **quiet)
        except (OSError, subprocess.TimeoutExpired) as error:
            print(f"  note: the Wine server of {prefix} could not be ended: {error}")

    def close(self):
        if self.current:
            self.current.stop()
        self.end_wine_server()
        self.display.close()


CASES = []


def case(name):
    def register(function):
        CASES.append((name, function))
        return function
    return register


@case("the comparison of readings tells the program's captions apart")
def comparison(run):
    # The harness's own rule, checked on the program's texts: each caption agrees with itself
    # and with the misreadings Tesseract was seen to make, and with no other caption.
    captions = [caption for caption, _ in MENU_BUTTONS] + ["Назад", "Дальше", MAIN_TITLE]
    for caption in captions:
        for other in captions:
            if agrees(caption, other) != (caption == other):
                raise Failure(f"«{caption}» and «{other}» are taken for {'the same' if caption != other else 'different'} texts")
    for expected, misread in (("Теоретическая часть", "| Теоретическая часть |"),
                              (PICTURE_TITLE[0], "Изучение циклических операторов языка Раса!"),
                              (option(1, 1), "(®) Ответ 1.1. первый")):
        if not agrees(expected, misread):
            raise Failure(f"«{misread}» is not taken for «{expected}» ({similarity(expected, misread):.2f})")
    for expected, other in (("Вы набрали 11 баллов.", "Вы набрали 12 баллов."), ("Ваша оценка 4", "Ваша оценка 5"),
                            (" Вопрос №3. " + question(3), " Вопрос №8. " + question(8))):
        if agrees(expected, other):
            raise Failure(f"«{other}» is taken for «{expected}»")


@case("the main window: its title and the size of its client area")
def main_window(run):
    program = run.program_in("questions")
    main = run.screen.window(program.main.id)
    if main.name != MAIN_TITLE:
        raise Failure(f"the main window's _NET_WM_NAME is «{main.name}», not «{MAIN_TITLE}»")
    legacy = run.screen.legacy_name(main.id)
    if legacy != MAIN_TITLE:
        raise Failure(f"the main window's WM_NAME is «{legacy}», not «{MAIN_TITLE}»")
    if main.size != MAIN_SIZE:
        raise Failure(f"the main window's client area is {main.width}x{main.height}, not {MAIN_SIZE[0]}x{MAIN_SIZE[1]}")
    print(f"  the main window: {main}")


@case("the main window: the four buttons' captions at their places, top to bottom")
def menu_buttons(run):
    program = run.program_in("questions")
    shot = run.shot()
    for caption, (x, y, width, height) in MENU_BUTTONS:
        # Inside the button's edges and its focus frame, which would read as strokes.
        seen = shot.read(program.main, (x + 5, y + 5, width - 10, height - 10), psm=7)
        run.expect(f"the button at {x},{y}", caption, seen)
        # The button's face stands within its place, and the picture's sky right around it.
        face = shot.pixels(program.main, (x + 4, y + 2, width - 8, 3))
        if sky(face):
            raise Failure(f"the top of the button «{caption}» at {x},{y} shows sky {mean_colour(face)}, not its face")
        for edge, strip in (("above", (x + 4, y - 6, width - 8, 3)), ("below", (x + 4, y + height + 3, width - 8, 3)),
                            ("left of", (x - 6, y + 4, 3, height - 8)), ("right of", (x + width + 3, y + 4, 3, height - 8))):
            around = shot.pixels(program.main, strip)
            if not sky(around):
                raise Failure(f"{edge} the button «{caption}» at {x},{y} is {mean_colour(around)}, not sky:"
                              " the button is not at its place")


def mean_colour(pixels):
    return tuple(round(sum(p[c] for p in pixels) / len(pixels)) for c in range(3))


def sky(pixels):
    """Whether a region is mostly the picture's sky: blue well above red."""
    red, green, blue = mean_colour(pixels)
    return blue >= red + 20


@case("the main window: the picture with its title behind the buttons")
def picture(run):
    program = run.program_in("questions")
    shot = run.shot()
    for box in SKY_BOXES:
        pixels = shot.pixels(program.main, box)
        means = mean_colour(pixels)
        deviation = (sum(sum((p[c] - means[c]) ** 2 for p in pixels) / len(pixels) for c in range(3)) / 3) ** 0.5
        described = f"the region {box} (mean colour {means}, deviation {deviation:.1f})"
        if deviation < SKY_DEVIATION:
            raise Failure(f"{described} is flat: no picture stands there")
        if not sky(pixels):
            raise Failure(f"{described} is not sky blue")
        print(f"  {described}")
    lines = shot.lines(program.main, PICTURE_TITLE_BOX, psm=6, threshold=30)
    seen = " ".join(line.text for line in lines)
    run.expect("the picture's title", " ".join(PICTURE_TITLE), seen)


def check_page(run, button, markers):
    """Opens the course window by a main-menu button and checks the page in front: the tab bar,
    what the page shows at its top, and «Назад», which closes the window again."""
    program = run.program_in("questions")
    program.press_menu_button(button)
    course = program.course_window(f"the course window opened by «{button}»")
    print(f"  the course window: {course}")
    if not run.screen.window(program.main.id):
        raise Failure("the main window went away while the course window is open")
    program.await_active("the course window", course)
    expected = markers[button]
    run.await_line(f"the top of the page opened by «{button}»", expected, course, PAGE_TOP)
    shot = run.shot()
    seen = " ".join(line.text for line in shot.lines(course, TAB_BAR, psm=6)[:1])
    run.expect("the tab bar", TABS, seen)
    top = shot.lines(course, PAGE_TOP)
    for other, marker in markers.items():
        ratio, line = best_line(marker, top)
        if other != button and line and agrees(marker, line.text):
            raise Failure(f"the page of «{other}» shows too: «{line.text}»")
    x, y, width, height = BACK_BUTTON
    run.expect("the button «Назад»", "Назад", shot.read(course, (x + 3, y + 3, width - 6, height - 6), psm=7))
    run.screen.click(course, x + width // 2, y + height // 2)
    program.await_gone("the course window", course)
    program.await_active("the main window, again", program.main)


PAGE_MARKERS = {
    "Теоретическая часть": "Алгебраические и трансцендентные уравнения",
    "Практическая часть": "Задание",
    "Тестирование": " Вопрос №1. " + question(1),
}
for _button in PAGE_MARKERS:
    case(f"«{_button}» opens the course window on its page; «Назад» goes back")(
        lambda run, button=_button: check_page(run, button, PAGE_MARKERS))


@case("a whole test of 15 answers, by the pointer and the keyboard, with its score and grade")
def whole_test(run):
    program = run.program_in("questions")
    program.press_menu_button("Тестирование")
    course = program.course_window()
    program.await_active("the course window", course)
    further, lines = run.await_line("the button «Дальше»", "Дальше", course, FURTHER_AREA, readings=({"psm": 11},))
    # The first question is answered by the pointer, so what was selected before does not count.
    chosen = None
    for n, choice in enumerate(CHOICES, 1):
        line, lines = run.await_line(f"question {n}", f" Вопрос №{n}. {question(n)}", course, TEST_PAGE)
        options = []
        for i in (1, 2, 3):
            ratio, found = best_line(option(n, i), lines)
            run.expect(f"option {i} of question {n}", option(n, i), found.text if found else "")
            options.append(found)
        if not (line.y < options[0].y < options[1].y < options[2].y):
            raise Failure(f"the question and its options of question {n} are not one below the other")
        if n % 2:
            # By the pointer: a click on the option's text, then on «Дальше».
            run.screen.click(course, *options[choice - 1].centre)
            await_selection(run, course, options, choice, f"question {n}")
            run.screen.click(course, *further.centre)
        else:
            # By the keyboard: from «Дальше», which has the focus since it was pressed, back to
            # the selected option, the arrows to the chosen one, forward to «Дальше» and Enter.
            steps = choice - chosen
            run.screen.key("shift+Tab", *(["Down"] * steps if steps > 0 else ["Up"] * -steps))
            await_selection(run, course, options, choice, f"question {n}")
            run.screen.key("Tab", "Return")
        chosen = choice
    score = sum(1 for right, choice in zip(KEY, CHOICES) if right == choice)
    line, lines = run.await_line("the score line", f"Вы набрали {score} баллов.", course, TEST_PAGE)
    ratio, found = best_line(f"Ваша оценка {grade(score)}", lines)
    run.expect("the grade line", f"Ваша оценка {grade(score)}", found.text if found else "")
    last = best_line(f" Вопрос №15. {question(15)}", lines)[1]
    run.expect("the last question, still shown", f" Вопрос №15. {question(15)}", last.text if last else "")
    # «Дальше» was disabled with the focus on it, so the focus left it and Enter presses «Назад».
    run.screen.key("Return")
    program.await_gone("the course window, after Enter on the finished test", course)
    program.await_active("the main window, again", program.main)


def await_selection(run, course, options, choice, what):
    """Waits for the chosen option's indicator to be the one drawn selected: the darkest of the
    three, by a margin, in the indicators' band on the options' lines."""
    x, width = INDICATORS
    darkness = []

    def probe():
        shot = run.shot()
        darkness[:] = []
        for line in options:
            pixels = shot.pixels(course, (x, line.centre[1] - 7, width, 14))
            darkness.append(sum(255 - sum(p) / 3 for p in pixels) / len(pixels))
        others = [d for i, d in enumerate(darkness, 1) if i != choice]
        return darkness[choice - 1] >= max(others) + SELECTION_MARGIN

    try:
        wait_for(f"option {choice} of {what} to be shown selected", probe, 10, run.deadline, interval=0.2)
    except Failure as failure:
        raise Failure(f"{failure}; the indicators' darkness: {', '.join(f'{d:.1f}' for d in darkness)}") from None


def answer_box(run, program, what, message):
    """Reads an error box's message and dismisses it with Enter, which presses its OK button.
    The button's own caption is not read: beside an icon or inside a focus frame Tesseract reads
    the two small letters only now and then."""
    box = program.error_box(what)
    print(f"  {what}: {box}")
    program.await_active(what, box)
    run.await_line(f"the message of {what}", message, box, (0, 0, box.width, box.height), readings=({"lang": "eng"},))
    run.screen.key("Return")
    program.await_gone(what, box)


@case("in a folder without a question file the box says «File not found.»")
def file_not_found(run):
    program = run.program_in("empty")
    program.press_menu_button("Тестирование")
    answer_box(run, program, "the error box of the opening", "File not found.")
    course = program.course_window("the course window after the error box")
    program.await_active("the course window", course)
    x, y, width, height = BACK_BUTTON
    run.screen.click(course, x + width // 2, y + height // 2)
    # The file that was never opened cannot be closed either.
    answer_box(run, program, "the error box of the closing", "I/O error 103.")
    program.await_gone("the course window", course)
    program.await_active("the main window, again", program.main)


@case("«Выход» ends the program")
def exit_button(run):
    program = run.program_in("questions")
    program.press_menu_button("Выход")
    status = program.exit_status()
    if status is None:
        raise Failure("the program still runs 20 s after «Выход»")
    if status != 0:
        raise Failure(f"the program ended with status {status}: {program.said()}")
    run.current = None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program", help="the program's binary, or its .exe with --wine")
    parser.add_argument("--wine", metavar="WINE_RUN", help="the command that runs a Windows program")
    parser.add_argument("--artifacts", default="screen-e2e-artifacts",
                        help="where the screenshots of failed cases go (default: %(default)s)")
    parser.add_argument("--limit", type=int, default=180, help="the whole run's bound in seconds (default: %(default)s)")
    options = parser.parse_args()
    for command in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "convert", "tesseract"):
        if not shutil.which(command):
            print(f"{command} is missing: install the packages named in {os.path.dirname(__file__)}/PACKAGES")
            return 2

    # A signal to stop ends the run through the clean-up below, and so does a run that outlives
    # its bound in spite of every wait's own.
    def interrupt(number, frame):
        raise KeyboardInterrupt(f"signal {number}")
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGALRM):
        signal.signal(number, interrupt)
    signal.alarm(options.limit + 30)

    began = time.monotonic()
    scratch = tempfile.mkdtemp(prefix="screen-e2e-")
    run = None
    failures = 0
    try:
        run = Run(options, scratch)
        print(f"X server on {run.display.env['DISPLAY']}; the program: {' '.join(filter(None, [run.wine, run.program]))}")
        for number, (name, function) in enumerate(CASES, 1):
            started = time.monotonic()
            try:
                function(run)
                print(f"ok {number}: {name} ({time.monotonic() - started:.1f} s)")
            except Failure as failure:
                failures += 1
                print(f"FAILED {number}: {name}: {failure}")
                run.save_failure(f"{number:02d}-failed")
    except Failure as failure:
        print(f"ERROR: {failure}")
        return 2
    except KeyboardInterrupt as stopped:
        print(f"ERROR: the run was stopped ({stopped})")
        return 2
    finally:
        signal.alarm(0)
        if run:
            run.close()
        shutil.rmtree(scratch, ignore_errors=True)
    lowest = min(run.readings, default=0.0)
    print(f"{len(CASES) - failures} of {len(CASES)} cases hold; {len(run.readings)} readings, the least alike "
          f"{lowest:.2f} (threshold {xscreen.THRESHOLD}); {time.monotonic() - began:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
