#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the real program through the accessibility bus, as a screen reader or a switch user would.

Run as: atspi_test.py PROGRAM SAMPLE_FOLDER, on an X display and inside a session bus of its own
(run-atspi-test.sh provides both). The test starts the accessibility bus if the session bus has
none, starts the program in a scratch copy of the sample folder, finds the program's windows and
controls by their roles and accessible names, takes the whole test with AT-SPI actions alone,
checks every question, every option, the score and the grade against the question file, and
closes the program through its own buttons. Every wait has a deadline, and every process the
test starts is ended when the test ends, whether it passed or not.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

APP_NAME = "pascal-loops"
MAIN_TITLE = "Обучаяющая программа"
MAIN_BUTTONS = ["Теоретическая часть", "Практическая часть", "Тестирование", "Выход"]
QUESTION_FILE = "Zyx_vopr.txt"
# The class journal's name dialog; with the teacher's class list beside the question file it asks
# the class first, from a drop-down list, then the name from that class's list.
NAME_DIALOG = "Кто проходит тест"
CLASS_LIST_FILE = "Ученики.txt"
CLASS_LIST = "9А; Иванов Иван\n9А; Петрова Анна\n9Б; Сидоров Пётр\n"
LIST_FIELDS = ["Класс", "Фамилия и имя"]
QUESTIONS_PER_TEST = 15
# One wait for one thing to appear or change.
STEP_TIMEOUT = 20.0
# The whole test, well inside the 120 s that ctest gives it, so that the test ends and cleans up
# by itself before ctest would have to kill it.
TOTAL_TIMEOUT = 100
POLL_INTERVAL = 0.05
# The program shows at most this many characters of a caption.
SHOWN_CHARACTERS = 4096
# The test answers the first twelve questions right and the last three wrong, so that the score
# is neither the lowest nor the highest and the grade shows that the score was counted.
RIGHT_ANSWERS_GIVEN = 12

BUS_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
PRESS_ACTIONS = ["Press", "press", "Click", "click"]
TOGGLE_ACTIONS = ["Toggle", "toggle", "Press", "press", "Click", "click", "Select", "select"]


class TestFailure(Exception):
    """A check that did not hold; its message says what was expected and what was seen."""


def log(message):
    print(message, flush=True)


def raise_on_signal(signum, _frame):
    # ctest, a terminal or the alarm below stops the test: the exception unwinds through the
    # cleanup, so that nothing the test started is left running.
    if signum == signal.SIGALRM:
        raise TestFailure(f"the whole test took longer than {TOTAL_TIMEOUT} s")
    raise TestFailure(f"the test was stopped by signal {signum}")


# The question file, read independently of the program.

class Question:
    def __init__(self, text, options, right):
        self.text = text
        self.options = options
        # The number (1 to 3) of the option marked "+", or 0 if no option is marked.
        self.right = right


def decode_line(raw):
    # The program keeps a line that is valid UTF-8 and reads any other line as Windows-1251.
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1251")


def read_questions(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    lines = [decode_line(raw.replace(b"\r", b"")) for raw in data.split(b"\n")]
    questions = []
    # Each question is a block of four lines: the question, then three options. The first
    # character of every line is a marker; an option marked "+" is the right one.
    for start in range(0, QUESTIONS_PER_TEST * 4, 4):
        block = lines[start:start + 4]
        if len(block) < 4:
            raise TestFailure(f"{path} holds fewer than {QUESTIONS_PER_TEST} four-line question blocks")
        right = 0
        for number, line in enumerate(block[1:], start=1):
            if line.startswith("+"):
                right = number
        questions.append(Question(block[0][1:], [line[1:] for line in block[1:]], right))
    return questions


def shown(text):
    return text[:SHOWN_CHARACTERS]


def grade_for(score):
    if score <= 5:
        return 2
    if score <= 10:
        return 3
    if score <= 13:
        return 4
    return 5


# Processes, all started by this test and ended by it by their ids.

def child_pids(pid):
    """The ids of the processes whose parent is pid, read from /proc."""
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The field after the parenthesised command name is the state, then the parent's id.
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) > 1 and int(fields[1]) == pid:
            children.append(int(entry))
    return children


def descendant_pids(pid):
    found = []
    pending = [pid]
    while pending:
        for child in child_pids(pending.pop()):
            found.append(child)
            pending.append(child)
    return found


def end_process(process, name):
    """Ends one process that this test started: politely first, then for good."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        log(f"note: {name} did not end on SIGTERM within 5 s, killing it")
        process.kill()
        process.wait(timeout=5)


def end_pids(pids, name):
    """Ends processes that were started on this test's behalf, such as the accessibility bus."""
    alive = []
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
            alive.append(pid)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while alive and time.monotonic() < deadline:
        alive = [pid for pid in alive if os.path.exists(f"/proc/{pid}") and not is_zombie(pid)]
        time.sleep(0.05)
    for pid in alive:
        log(f"note: {name} process {pid} did not end on SIGTERM within 5 s, killing it")
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except OSError:
        return True
    return stat[stat.rfind(")") + 2:].startswith("Z")


# The session bus, reached through GLib.

def session_bus():
    from gi.repository import Gio
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def name_has_owner(bus, name):
    from gi.repository import GLib
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "NameHasOwner", GLib.Variant("(s)", (name,)), None, 0, 5000, None)
    return reply.unpack()[0]


def accessibility_bus_address(bus):
    reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None, 0,
                          5000, None)
    return reply.unpack()[0]


# Waiting with a deadline.

def poll(what, probe, timeout=STEP_TIMEOUT, seen=None):
    """Calls probe until it returns something true and returns that; fails after timeout seconds.

    An AT-SPI call may fail while the program is changing its windows, so a GLib error only
    makes the next try come; the last one is shown if the wait fails. seen, when given, tells
    what the program showed instead, for the failure message.
    """
    from gi.repository import GLib
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            result = probe()
            if result:
                return result
        except GLib.Error as error:
            last_error = error
        if time.monotonic() >= deadline:
            message = f"timed out after {timeout:.0f} s waiting for {what}"
            if seen is not None:
                try:
                    message += f"; seen instead: {seen()}"
                except GLib.Error as error:
                    message += f"; what was there could not be read: {error}"
            if last_error is not None:
                message += f"; last AT-SPI error: {last_error}"
            raise TestFailure(message)
        time.sleep(POLL_INTERVAL)


# The accessible tree.

def children(accessible):
    result = []
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            result.append(child)
    return result


def walk(accessible):
    """Every accessible below the given one, depth first, in the order of the tree."""
    for child in children(accessible):
        yield child
        yield from walk(child)


def has_state(accessible, state):
    return accessible.getState().contains(state)


def showing(accessible):
    import pyatspi
    return has_state(accessible, pyatspi.STATE_SHOWING)


def enabled(accessible):
    import pyatspi
    return has_state(accessible, pyatspi.STATE_ENABLED) or has_state(accessible, pyatspi.STATE_SENSITIVE)


def of_role(accessible, role, only_showing=True):
    return [a for a in walk(accessible) if a.getRole() == role and (not only_showing or showing(a))]


def named(accessibles, name):
    return [a for a in accessibles if a.name == name]


def first(items):
    return items[0] if items else None


def describe(accessibles):
    return ", ".join(repr(a.name) for a in accessibles) or "nothing"


def find_application(pid):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.name == APP_NAME and app.get_process_id() == pid:
            return app
    return None


def applications_on_bus():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    return describe(children(desktop))


def shown_window_titles(pid):
    """The titles of the program's windows that are on the X server's screen, as the window
    system has them (what a title bar shows), read with xdotool."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), ""],
                           capture_output=True, text=True, timeout=10)
    titles = []
    for window in found.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True, timeout=10)
        if name.returncode == 0:
            titles.append(name.stdout.rstrip("\n"))
    return titles


def windows(app):
    return [w for w in children(app) if showing(w)]


# Acting on controls.

def click_centre(accessible):
    """Clicks the middle of a control with a generated mouse event, for a control without actions."""
    import pyatspi
    component = accessible.queryComponent()
    x, y, width, height = component.getExtents(pyatspi.DESKTOP_COORDS)
    if width <= 0 or height <= 0:
        raise TestFailure(f"{accessible.name!r} has no actions and no area on the screen to click")
    pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, pyatspi.MOUSE_B1C)


def act(accessible, action_names):
    """Performs the first of the named actions that the control offers, or clicks it."""
    try:
        action = accessible.queryAction()
        offered = [action.getName(index) for index in range(action.nActions)]
    except NotImplementedError:
        offered = []
    for name in action_names:
        if name in offered:
            if not action.doAction(offered.index(name)):
                raise TestFailure(f"the {name!r} action of {accessible.name!r} reported failure")
            return
    log(f"note: {accessible.name!r} offers no action of {action_names} (it offers {offered}); "
        "clicking it with a generated mouse event instead")
    click_centre(accessible)


def press(accessible):
    act(accessible, PRESS_ACTIONS)


def select(accessible):
    act(accessible, TOGGLE_ACTIONS)


# The test itself.

class Run:
    def __init__(self, program, sample):
        self.program = os.path.abspath(program)
        self.sample = os.path.abspath(sample)
        self.scratch = None
        self.launcher = None
        self.launcher_children = []
        self.app_process = None
        self.app_output = None

    def start_accessibility_bus(self):
        bus = session_bus()
        if name_has_owner(bus, "org.a11y.Bus"):
            log("the session bus already has an accessibility bus")
        else:
            launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
            if launcher is None:
                raise TestFailure(f"no at-spi-bus-launcher among {BUS_LAUNCHERS}: install at-spi2-core")
            self.launcher = subprocess.Popen([launcher, "--launch-immediately"])
            log(f"started {launcher} (pid {self.launcher.pid})")
            poll("at-spi-bus-launcher to own org.a11y.Bus on the session bus",
                 lambda: self.launcher_running() and name_has_owner(bus, "org.a11y.Bus"))
        address = poll("the accessibility bus's address", lambda: accessibility_bus_address(bus))
        log(f"accessibility bus: {address}")
        if self.launcher is not None:
            # The launcher's own bus daemon is its child: it is ended by id too if it outlives
            # the launcher.
            self.launcher_children = descendant_pids(self.launcher.pid)

    def launcher_running(self):
        if self.launcher.poll() is not None:
            raise TestFailure(f"at-spi-bus-launcher ended early with status {self.launcher.returncode}")
        return True

    def start_program(self, class_list=None):
        self.scratch = tempfile.mkdtemp(prefix="atspi-test-")
        folder = os.path.join(self.scratch, "sample")
        shutil.copytree(self.sample, folder)
        if class_list is not None:
            # The class journal with the teacher's class list: the test page asks the class and
            # the name from drop-down lists first.
            os.mkdir(os.path.join(folder, "Результаты"))
            with open(os.path.join(folder, CLASS_LIST_FILE), "w", encoding="utf-8") as listed:
                listed.write(class_list)
        env = dict(os.environ)
        # ctest runs the widget tests on the offscreen platform; this program needs the X server
        # that run-atspi-test.sh started, and Qt exposes its tree only when told to.
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.app_output = open(os.path.join(self.scratch, "program-output.txt"), "w+")
        self.app_process = subprocess.Popen([self.program], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                            stdout=self.app_output, stderr=subprocess.STDOUT)
        log(f"started {self.program} (pid {self.app_process.pid}) in {folder}")
        return os.path.join(folder, QUESTION_FILE)

    def program_running(self):
        if self.app_process.poll() is not None:
            raise TestFailure(f"the program ended early with status {self.app_process.returncode}")
        return True

    def wait(self, what, probe, seen=None):
        """Waits as poll does, and fails at once if the program ends in the meantime."""
        return poll(what, lambda: self.program_running() and probe(), seen=seen)

    def run(self):
        self.start_accessibility_bus()
        question_path = self.start_program()
        questions = read_questions(question_path)

        # Import only now: pyatspi connects to the accessibility bus as it loads.
        import pyatspi

        app = self.wait(f"an application named {APP_NAME!r} with pid {self.app_process.pid} on the bus",
                        lambda: find_application(self.app_process.pid), seen=applications_on_bus)
        log(f"found the application {app.name!r} on the accessibility bus")

        # The main window and its four buttons.
        main_window = self.wait(f"the main window {MAIN_TITLE!r}", lambda: first(named(windows(app), MAIN_TITLE)),
                                seen=lambda: describe(windows(app)))

        def main_buttons():
            found = of_role(main_window, pyatspi.ROLE_PUSH_BUTTON)
            if all(named(found, name) for name in MAIN_BUTTONS):
                return {name: named(found, name)[0] for name in MAIN_BUTTONS}
            return None

        buttons = self.wait(f"the buttons {MAIN_BUTTONS} in the main window", main_buttons,
                            seen=lambda: describe(of_role(main_window, pyatspi.ROLE_PUSH_BUTTON)))
        log(f"main window {main_window.name!r} has the push buttons {MAIN_BUTTONS}")
        for name, button in buttons.items():
            if not enabled(button):
                raise TestFailure(f"the main window's button {name!r} is not enabled")

        # "Тестирование" opens the course window on its test page.
        press(buttons["Тестирование"])

        def course_window():
            for window in windows(app):
                if window.name != MAIN_TITLE and named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Дальше"):
                    return window
            return None

        window = self.wait("a second window with a push button 'Дальше'", course_window,
                           seen=lambda: describe(windows(app)))
        log(f"the second window is open, its accessible name {window.name!r}")
        # Its title bar stays empty; screen readers know it by the page in front.
        if window.name != "Тестирование":
            raise TestFailure("the second window should be named for screen readers by its page in front, "
                              f"'Тестирование'; it is named {window.name!r}")
        # Qt keeps a window of its own besides, titled by the program's name.
        titles = self.wait("the main window's title and an empty one on the X server",
                           lambda: (lambda found: found if MAIN_TITLE in found and "" in found else None)(
                               shown_window_titles(self.app_process.pid)),
                           seen=lambda: shown_window_titles(self.app_process.pid))
        pages = ["Теоретическая часть", "Практическая часть", "Тестирование"]
        if any(title in pages for title in titles):
            raise TestFailure(f"a title bar shows the name of a page; the program's windows are titled {titles}")
        log(f"the title bars read {titles}")
        # Qt 6.4 marks no page tab as selected; it names the tab list after the page in front.
        tab_lists = of_role(window, pyatspi.ROLE_PAGE_TAB_LIST)
        if [tab_list.name for tab_list in tab_lists] != ["Тестирование"]:
            raise TestFailure("the second window did not open on its page 'Тестирование': "
                              f"its page tab lists are named {describe(tab_lists)}")
        next_button = named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Дальше")[0]
        back_buttons = named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Назад")
        if not back_buttons:
            raise TestFailure("the second window has no push button 'Назад': "
                              f"it has {describe(of_role(window, pyatspi.ROLE_PUSH_BUTTON))}")

        def labels():
            return of_role(window, pyatspi.ROLE_LABEL)

        def radios():
            return of_role(window, pyatspi.ROLE_RADIO_BUTTON)

        expected_score = 0
        for number, question in enumerate(questions, start=1):
            line = shown(f" Вопрос №{number}. {question.text}")
            label = self.wait(f"the question line {line!r}", lambda: first(named(labels(), line)),
                              seen=lambda: describe(labels()))
            options = [shown(option) for option in question.options]

            def radios_with_options():
                found = radios()
                return found if [radio.name for radio in found] == options else None

            options_on_screen = self.wait(f"the options {options} of question {number}", radios_with_options,
                                          seen=lambda: describe(radios()))
            if number == 1:
                log(f"question line: {label.name!r}")
                log(f"options: {[r.name for r in options_on_screen]}")

            # The right option on the first questions, another one on the rest.
            if number <= RIGHT_ANSWERS_GIVEN and question.right:
                choice = question.right
            else:
                choice = question.right % 3 + 1
            if choice == question.right:
                expected_score += 1
            chosen = options_on_screen[choice - 1]
            if not has_state(chosen, pyatspi.STATE_CHECKED):
                select(chosen)

            def only_choice_checked():
                checked = [has_state(r, pyatspi.STATE_CHECKED) for r in options_on_screen]
                return checked == [index == choice - 1 for index in range(3)]

            self.wait(f"option {choice} ({chosen.name!r}) of question {number} to be the only one checked",
                      only_choice_checked,
                      seen=lambda: describe([r for r in options_on_screen if has_state(r, pyatspi.STATE_CHECKED)])
                      + " checked")

            if not enabled(next_button):
                raise TestFailure(f"'Дальше' is not enabled on question {number}")
            press(next_button)
            log(f"question {number}: chose option {choice} of 3, {'right' if choice == question.right else 'wrong'}")

        self.check_result(labels, expected_score)
        self.wait("'Дальше' to be disabled after the last question", lambda: not enabled(next_button),
                  seen=lambda: "it is still enabled or sensitive")
        log("'Дальше' is disabled (neither ENABLED nor SENSITIVE)")

        # "Назад" closes the second window, "Выход" ends the program.
        press(back_buttons[0])
        self.wait("the second window to close", lambda: course_window() is None, seen=lambda: describe(windows(app)))
        log("'Назад' closed the second window")
        self.wait("the main window to stay open", lambda: named(windows(app), MAIN_TITLE),
                  seen=lambda: describe(windows(app)))
        press(buttons["Выход"])
        try:
            status = self.app_process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program did not end within {STEP_TIMEOUT:.0f} s of 'Выход'")
        if status != 0:
            raise TestFailure(f"the program ended with status {status} after 'Выход', not 0")
        log("'Выход' ended the program with status 0")
        self.app_output.close()
        self.class_list_dialog(pyatspi)

    def class_list_dialog(self, pyatspi):
        """The program again, with the journal and the class list: the name dialog's two drop-down
        lists, the class above the name, each named for screen readers by its label."""
        self.start_program(class_list=CLASS_LIST)
        app = self.wait(f"the application with pid {self.app_process.pid} on the bus",
                        lambda: find_application(self.app_process.pid), seen=applications_on_bus)
        main_window = self.wait(f"the main window {MAIN_TITLE!r}", lambda: first(named(windows(app), MAIN_TITLE)),
                                seen=lambda: describe(windows(app)))
        test_button = self.wait("the button 'Тестирование'",
                                lambda: first(named(of_role(main_window, pyatspi.ROLE_PUSH_BUTTON), "Тестирование")))
        press(test_button)
        dialog = self.wait(f"the name dialog {NAME_DIALOG!r}", lambda: first(named(windows(app), NAME_DIALOG)),
                           seen=lambda: describe(windows(app)))

        def labelled_lists():
            found = []
            for combo in of_role(dialog, pyatspi.ROLE_COMBO_BOX):
                names = [target.name for relation in combo.getRelationSet()
                         if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                         for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
                extents = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                found.append((extents.y, names))
            found.sort()
            names = [names for _, names in found]
            return names if names == [[field] for field in LIST_FIELDS] else None

        self.wait(f"two drop-down lists labelled {LIST_FIELDS}, the class above the name", labelled_lists,
                  seen=lambda: describe(of_role(dialog, pyatspi.ROLE_COMBO_BOX)))
        log(f"the name dialog with the class list has drop-down lists labelled {LIST_FIELDS}")
        press(self.wait("the button 'Отмена'", lambda: first(named(of_role(dialog, pyatspi.ROLE_PUSH_BUTTON), "Отмена"))))
        self.wait("the name dialog to close", lambda: not named(windows(app), NAME_DIALOG),
                  seen=lambda: describe(windows(app)))
        back = self.wait("the button 'Назад'", lambda: first(
            [button for window in windows(app) for button in named(of_role(window, pyatspi.ROLE_PUSH_BUTTON), "Назад")]))
        press(back)
        press(self.wait("the button 'Выход'", lambda: first(named(of_role(main_window, pyatspi.ROLE_PUSH_BUTTON), "Выход"))))
        try:
            status = self.app_process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program with the class list did not end within {STEP_TIMEOUT:.0f} s of 'Выход'")
        log(f"the program with the class list ended with status {status}")

    def check_result(self, labels, expected_score):
        """Waits for the score line and the grade line among the labels that labels() lists and
        checks them: a score of 0 to 15 that counts the right answers given, and its grade."""
        score_pattern = re.compile(r"Вы набрали (\d+) баллов\.")
        grade_pattern = re.compile(r"Ваша оценка (\d+)")

        def result_lines():
            found = [a.name for a in labels()]
            scores = [name for name in found if score_pattern.fullmatch(name)]
            grades = [name for name in found if grade_pattern.fullmatch(name)]
            return (scores[0], grades[0]) if scores and grades else None

        score_line, grade_line = self.wait("the labels 'Вы набрали N баллов.' and 'Ваша оценка G'", result_lines,
                                           seen=lambda: describe(labels()))
        log(f"score line: {score_line!r}")
        log(f"grade line: {grade_line!r}")
        score = int(score_pattern.fullmatch(score_line).group(1))
        grade = int(grade_pattern.fullmatch(grade_line).group(1))
        if not 0 <= score <= QUESTIONS_PER_TEST:
            raise TestFailure(f"the score {score} is outside 0 to {QUESTIONS_PER_TEST}")
        if grade != grade_for(score):
            raise TestFailure(f"the grade {grade} does not belong to the score {score}: "
                              f"it should be {grade_for(score)}")
        if score != expected_score:
            raise TestFailure(f"{expected_score} of the answers given were right, but the program counted {score}")

    def printed(self):
        """What the run's processes printed, as titled texts for a failure's report."""
        return [("The program printed", self.program_output())]

    def program_output(self):
        if self.app_output is None:
            return ""
        self.app_output.flush()
        self.app_output.seek(0)
        return self.app_output.read()

    def cleanup(self):
        end_process(self.app_process, "the program")
        if self.launcher is not None:
            # The launcher's children are read once more here, in case its bus daemon or the
            # registry daemon was started after the list was first taken.
            leftovers = set(self.launcher_children) | set(descendant_pids(self.launcher.pid))
            end_process(self.launcher, "at-spi-bus-launcher")
            end_pids(sorted(leftovers), "accessibility bus")
        if self.app_output is not None:
            self.app_output.close()
        if self.scratch is not None:
            shutil.rmtree(self.scratch, ignore_errors=True)


def run_test(argv, arguments, variables, launcher, make_run, total_timeout, passed):
    """The whole of a test's main: checks the command line and the environment that the launcher
    script provides, runs the test under an alarm of total_timeout seconds, and always cleans up,
    also after a failure or a signal. What the run printed is shown when it fails."""
    global TOTAL_TIMEOUT
    if len(argv) != len(arguments) + 1:
        print(f"usage: {argv[0]} {' '.join(arguments)}", file=sys.stderr)
        return 2
    for variable in variables:
        if not os.environ.get(variable):
            print(f"FAIL: {variable} is not set: start this test through {launcher}", flush=True)
            return 1
    TOTAL_TIMEOUT = total_timeout
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(signum, raise_on_signal)
    signal.alarm(TOTAL_TIMEOUT)

    run = make_run(*argv[1:])
    failure = None
    try:
        run.run()
    except TestFailure as error:
        failure = str(error)
    except Exception:  # An unexpected error fails the test with its traceback.
        failure = "unexpected error:\n" + traceback.format_exc()
    finally:
        # A second signal must not cut the cleanup short.
        signal.alarm(0)
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(signum, signal.SIG_IGN)
        printed = run.printed()
        run.cleanup()
    if failure is not None:
        print(f"FAIL: {failure}", flush=True)
        for title, text in printed:
            if text:
                print(f"{title}:\n{text}", flush=True)
        return 1
    print(f"PASS: {passed}", flush=True)
    return 0


def main(argv):
    return run_test(argv, ["PROGRAM", "SAMPLE_FOLDER"], ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"),
                    "run-atspi-test.sh, which provides an X server and a session bus", Run, TOTAL_TIMEOUT,
                    "the whole test was taken through the accessibility bus")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
