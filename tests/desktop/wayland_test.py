#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program as a native Wayland client through the accessibility bus.

Run as: wayland_test.py PROGRAM SAMPLE_FOLDER, with WAYLAND_DISPLAY naming a running compositor
and inside a session bus of its own (run-wayland-test.sh provides both). The program runs on Qt's
Wayland platform with the Wayland protocol traced (WAYLAND_DEBUG=1). The test takes a whole test
through AT-SPI actions alone, as the X11 accessibility test does, then opens the course window
without a question file and answers both error boxes, and ends the program with «Выход». From the
protocol trace it then checks that every xdg_toplevel of the course window and of the error boxes
was given its owner's toplevel with set_parent, and the main window's none, and that the course
window, whose caption is empty, was last given the empty title, not the program's name.
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibility"))

import atspi_test  # noqa: E402  (the shared AT-SPI helpers, found through the path set above)
from atspi_test import (  # noqa: E402
    MAIN_BUTTONS, MAIN_TITLE, QUESTION_FILE, QUESTIONS_PER_TEST, RIGHT_ANSWERS_GIVEN, STEP_TIMEOUT,
    TestFailure, describe, enabled, first, has_state, log, named, of_role, press,
    read_questions, select, shown, windows)

# The whole test, well inside the 150 s that ctest gives it.
TOTAL_TIMEOUT = 130
# The client areas of the windows, as the protocol trace gives their fixed sizes.
MAIN_SIZE = (550, 450)
COURSE_SIZE = (659, 474)


class Toplevel:
    """One xdg_toplevel of the program, from its creation to its destruction."""

    def __init__(self, object_id, line):
        self.object_id = object_id
        self.line = line
        self.title = None
        self.min_size = None
        # The toplevel named by set_parent, or None for set_parent(nil); unset while never called.
        self.parent = "unset"

    def kind(self):
        if self.title == MAIN_TITLE and self.min_size == MAIN_SIZE:
            return "main window"
        if self.min_size == COURSE_SIZE:
            return "course window"
        return "error box"

    def __repr__(self):
        return f"xdg_toplevel@{self.object_id} (line {self.line}, {self.kind()}, title {self.title!r})"


def toplevels_from_trace(path):
    """The toplevels that the client asked for, in order, with their titles, sizes and parents."""
    created = re.compile(r"-> xdg_surface@\d+\.get_toplevel\(new id xdg_toplevel@(\d+)\)")
    request = re.compile(r"-> xdg_toplevel@(\d+)\.(\w+)\((.*)\)\s*$")
    live = {}
    found = []
    with open(path, encoding="utf-8", errors="replace") as trace:
        for number, line in enumerate(trace, start=1):
            match = created.search(line)
            if match:
                toplevel = Toplevel(int(match.group(1)), number)
                live[toplevel.object_id] = toplevel
                found.append(toplevel)
                continue
            match = request.search(line)
            if not match or int(match.group(1)) not in live:
                continue
            toplevel = live[int(match.group(1))]
            name, arguments = match.group(2), match.group(3)
            if name == "set_title":
                toplevel.title = arguments[1:-1] if arguments.startswith('"') else arguments
            elif name == "set_min_size":
                toplevel.min_size = tuple(int(part) for part in arguments.split(","))
            elif name == "set_parent":
                parent = re.fullmatch(r"xdg_toplevel@(\d+)", arguments.strip())
                toplevel.parent = live.get(int(parent.group(1))) if parent else None
            elif name == "destroy":
                del live[toplevel.object_id]
    return found


class WaylandRun(atspi_test.Run):
    def __init__(self, program, sample):
        super().__init__(program, sample)
        self.trace_path = None
        self.folder = None

    def start_program(self):
        self.scratch = tempfile.mkdtemp(prefix="wayland-test-")
        self.folder = os.path.join(self.scratch, "sample")
        subprocess.run(["cp", "-r", "--", self.sample, self.folder], check=True)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "wayland"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["WAYLAND_DEBUG"] = "1"
        # The program draws its widgets in shared memory and uses no OpenGL. Qt's EGL buffer
        # integration would only load Mesa's driver where one is installed, which unloads itself
        # before the program's exit and leaves LeakSanitizer memory it can no longer account for;
        # naming no integration leaves the drawing as it is and loads none.
        env["QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"] = "none"
        self.app_output = open(os.path.join(self.scratch, "program-output.txt"), "w+")
        # libwayland writes the protocol trace to the standard error stream.
        self.trace_path = os.path.join(self.scratch, "wayland-trace.txt")
        with open(self.trace_path, "w") as trace:
            self.app_process = subprocess.Popen([self.program], cwd=self.folder, env=env, stdin=subprocess.DEVNULL,
                                                stdout=self.app_output, stderr=trace)
        log(f"started {self.program} (pid {self.app_process.pid}) on Wayland display "
            f"{os.environ.get('WAYLAND_DISPLAY')} in {self.folder}")
        return os.path.join(self.folder, QUESTION_FILE)

    def printed(self):
        return [("The program printed", self.program_output() + self.program_errors())]

    def program_errors(self):
        """What the program wrote to its standard error stream besides the protocol trace."""
        if self.trace_path is None or not os.path.exists(self.trace_path):
            return ""
        protocol = re.compile(r"^\[\s*\d+\.\d+\]\s")
        with open(self.trace_path, encoding="utf-8", errors="replace") as trace:
            return "".join(line for line in trace if not protocol.match(line))

    def course_window(self, app):
        import pyatspi
        for window in windows(app):
            if window.name != MAIN_TITLE and named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Дальше"):
                return window
        return None

    def error_box(self, app):
        """A window of the program that is neither of its two windows: the standard error box."""
        import pyatspi
        for window in windows(app):
            buttons = of_role(window, pyatspi.ROLE_PUSH_BUTTON)
            if window.name != MAIN_TITLE and not named(buttons, "Дальше") and buttons:
                return window
        return None

    def answer_error_box(self, app, expected_text):
        import pyatspi
        box = self.wait(f"an error box saying {expected_text!r}", lambda: self.error_box(app),
                        seen=lambda: describe(windows(app)))
        texts = [a.name for a in atspi_test.walk(box) if a.getRole() == pyatspi.ROLE_LABEL]
        log(f"error box {box.name!r} says {texts}")
        if expected_text not in texts:
            raise TestFailure(f"the error box should say {expected_text!r}; its labels are {texts}")
        if box.name != self.app_title():
            raise TestFailure(f"the error box's title should be {self.app_title()!r}, it is {box.name!r}")
        ok = first(of_role(box, pyatspi.ROLE_PUSH_BUTTON))
        press(ok)
        self.wait("the error box to close", lambda: self.error_box(app) is None,
                  seen=lambda: describe(windows(app)))

    def app_title(self):
        name = os.path.basename(self.program).split(".")[0]
        return name[:1] + name[1:].lower()

    def take_whole_test(self, app, window, questions):
        import pyatspi
        labels = lambda: of_role(window, pyatspi.ROLE_LABEL)  # noqa: E731
        radios = lambda: of_role(window, pyatspi.ROLE_RADIO_BUTTON)  # noqa: E731
        next_button = named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Дальше")[0]
        expected_score = 0
        for number, question in enumerate(questions, start=1):
            line = shown(f" Вопрос №{number}. {question.text}")
            self.wait(f"the question line {line!r}", lambda: named(labels(), line), seen=lambda: describe(labels()))
            options = [shown(option) for option in question.options]
            on_screen = self.wait(f"the options {options} of question {number}",
                                  lambda: (lambda found: found if [r.name for r in found] == options else None)(radios()),
                                  seen=lambda: describe(radios()))
            choice = question.right if number <= RIGHT_ANSWERS_GIVEN and question.right else question.right % 3 + 1
            expected_score += choice == question.right
            chosen = on_screen[choice - 1]
            if not has_state(chosen, pyatspi.STATE_CHECKED):
                select(chosen)
            self.wait(f"option {choice} of question {number} to be the only one checked",
                      lambda: [has_state(r, pyatspi.STATE_CHECKED) for r in on_screen]
                      == [index == choice - 1 for index in range(3)])
            press(next_button)
        self.check_result(labels, expected_score)
        self.wait("'Дальше' to be disabled after the last question", lambda: not enabled(next_button))

    def run(self):
        self.start_accessibility_bus()
        question_path = self.start_program()
        questions = read_questions(question_path)
        if len(questions) != QUESTIONS_PER_TEST:
            raise TestFailure(f"the sample holds {len(questions)} questions")
        import pyatspi

        app = self.wait(f"the program (pid {self.app_process.pid}) on the accessibility bus",
                        lambda: atspi_test.find_application(self.app_process.pid),
                        seen=atspi_test.applications_on_bus)
        main_window = self.wait(f"the main window {MAIN_TITLE!r}", lambda: first(named(windows(app), MAIN_TITLE)),
                                seen=lambda: describe(windows(app)))
        found = self.wait(f"the buttons {MAIN_BUTTONS}",
                          lambda: (lambda buttons: buttons if all(named(buttons, n) for n in MAIN_BUTTONS) else None)(
                              of_role(main_window, pyatspi.ROLE_PUSH_BUTTON)),
                          seen=lambda: describe(of_role(main_window, pyatspi.ROLE_PUSH_BUTTON)))
        buttons = {name: named(found, name)[0] for name in MAIN_BUTTONS}
        log(f"the main window {MAIN_TITLE!r} is on screen with its buttons")

        # A whole test.
        press(buttons["Тестирование"])
        window = self.wait("the course window", lambda: self.course_window(app), seen=lambda: describe(windows(app)))
        log("«Тестирование» opened the course window")
        self.take_whole_test(app, window, questions)
        log("the whole test gave its score and grade")
        press(named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Назад")[0])
        self.wait("the course window to close", lambda: self.course_window(app) is None,
                  seen=lambda: describe(windows(app)))
        log("«Назад» closed the course window")

        # Without the question file: the show handler's error box, then the course window, whose
        # hide handler cannot close the file that was never opened.
        os.remove(question_path)
        press(buttons["Тестирование"])
        self.answer_error_box(app, "File not found.")
        window = self.wait("the course window after the error box", lambda: self.course_window(app),
                           seen=lambda: describe(windows(app)))
        log("after the error box the course window is shown")
        press(named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Назад")[0])
        self.answer_error_box(app, "I/O error 103.")
        self.wait("the course window to close", lambda: self.course_window(app) is None,
                  seen=lambda: describe(windows(app)))
        log("«Назад» closed the course window after the hide handler's error box")

        self.wait("the main window to be usable", lambda: enabled(buttons["Выход"]))
        press(buttons["Выход"])
        try:
            status = self.app_process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program did not end within {STEP_TIMEOUT:.0f} s of «Выход»")
        if status != 0:
            raise TestFailure(f"the program ended with status {status} after «Выход», not 0")
        log("«Выход» ended the program with status 0")
        self.check_owners()
        self.check_course_titles()

    def check_course_titles(self):
        courses = [toplevel for toplevel in toplevels_from_trace(self.trace_path) if toplevel.kind() == "course window"]
        for toplevel in courses:
            if toplevel.title != "":
                raise TestFailure(f"{toplevel} should have the empty title with set_title; its last is {toplevel.title!r}")
        log(f"every toplevel of the course window ({len(courses)}) has the empty title")

    def check_owners(self):
        toplevels = toplevels_from_trace(self.trace_path)
        for toplevel in toplevels:
            parent = toplevel.parent
            log(f"{toplevel}: parent {parent if parent != 'unset' else 'never set'}")
        kinds = [toplevel.kind() for toplevel in toplevels]
        if kinds.count("main window") != 1:
            raise TestFailure(f"the trace should show one toplevel of the main window; it shows {kinds}")
        # The course window was shown twice: for the whole test, and after the first error box.
        if kinds.count("course window") < 2 or kinds.count("error box") != 2:
            raise TestFailure(f"the trace should show the course window twice and two error boxes; it shows {kinds}")
        main = next(toplevel for toplevel in toplevels if toplevel.kind() == "main window")
        if main.parent not in ("unset", None):
            raise TestFailure(f"the main window should have no parent; it has {main.parent}")
        boxes = [toplevel for toplevel in toplevels if toplevel.kind() == "error box"]
        expected = [(toplevel, main) for toplevel in toplevels if toplevel.kind() == "course window"]
        # The show handler's box belongs to the main window, the hide handler's to the course window.
        expected.append((boxes[0], main))
        course_before_second_box = [t for t in toplevels if t.kind() == "course window" and t.line < boxes[1].line][-1]
        expected.append((boxes[1], course_before_second_box))
        for toplevel, owner in expected:
            if toplevel.parent is not owner:
                raise TestFailure(f"{toplevel} should have set_parent({owner}); it has {toplevel.parent}")
        log("every course window and error box was given its owner with xdg_toplevel.set_parent")


def main(argv):
    return atspi_test.run_test(argv, ["PROGRAM", "SAMPLE_FOLDER"],
                               ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"),
                               "run-wayland-test.sh", WaylandRun, TOTAL_TIMEOUT,
                               "the whole program was used on Wayland, and its windows name their owners")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
