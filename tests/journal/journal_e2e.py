#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program and the class journal, under a virtual X server, through the keyboard alone.

Run as: journal_e2e.py PROGRAM SAMPLE_FOLDER CASE, on an X display (run-journal-e2e.sh gives it
one). Each case starts the program in a scratch copy of the sample folder, presses keys with
xdotool as a student would, finds the windows by their titles and reads what the program wrote
from the disk:

  off          no journal folder: a whole test, and the folder is the same afterwards and the
               program opened no file for writing (its file opens are watched with strace);
  on           the name dialog, a whole test and its record; a test broken off after 5 answers;
               a third test in the same run, whose dialog comes filled in;
  read-only    the journal folder on a read-only file system: the warning box at start-up;
  removed      the journal folder removed during the test: the error box at its end.

Every step waits for the state it needs (a window shown or gone, the keyboard focus moved to a
window, the clipboard filled, the program ended), never for a fixed time; every wait has a
deadline, and the program is ended when the case ends, passed or not.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "Обучаяющая программа"
DIALOG_TITLE = "Кто проходит тест"
BOX_TITLE = "Pascal-loops"
JOURNAL = "Результаты"
QUESTIONS = 15
STEP_TIMEOUT = 20.0
# How often a wait looks again at what it waits for; not a pause between steps.
POLL_INTERVAL = 0.05
NAME = "Иванова Мария"
CLASS = "9Б"
# The teacher's class list, for the case that chooses from it.
CLASS_LIST_FILE = "Ученики.txt"
CLASS_LIST = "9А; Иванов Иван\n9Б; Иванова Мария\n9Б; Петров Пётр\n"


class TestFailure(Exception):
    """A check that did not hold."""


def log(message):
    print(message, flush=True)


def poll(what, probe, timeout=STEP_TIMEOUT):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise TestFailure(f"waited {timeout:.0f} s for {what}")
        time.sleep(POLL_INTERVAL)


def decode_line(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1251")


def right_options(path):
    """The option marked "+" in each four-line block of the question file, 0 where none is."""
    with open(path, "rb") as f:
        lines = [decode_line(line.rstrip(b"\r\n")) for line in f]
    right = []
    for block in range(QUESTIONS):
        options = lines[block * 4 + 1:block * 4 + 4]
        marked = [i + 1 for i, line in enumerate(options) if line.startswith("+")]
        right.append(marked[-1] if marked else 0)
    return right


def grade_for(score):
    return 5 if score > 13 else 4 if score > 10 else 3 if score > 5 else 2


def key(*names):
    # The X server queues the keys for the focused window in the order they are pressed, and the
    # program reads them in that order: keys meant for one window need no pause between them. A
    # step that moves the focus to another window waits for the focus to arrive there.
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=10)


def type_text(text):
    # xdotool types a letter that the keyboard map lacks (every Cyrillic one) by remapping a spare
    # key for it, and on a busy machine the program may read the key after it was remapped for the
    # next letter: a letter is lost or doubled. Such a text is pasted from the clipboard instead,
    # as a user may paste a name.
    if text.isascii():
        subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "60", text], check=True, timeout=30)
        return
    # xclip serves the clipboard in the foreground, as a child of the test's own, until another
    # text takes the clipboard or the case ends; the paste is pressed once the clipboard gives the
    # text back. The program fetches the text as it handles the paste, before any key after it.
    server = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-in"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    CLIPBOARD_SERVERS.append(server)
    server.stdin.write(text.encode("utf-8"))
    server.stdin.close()
    poll("the clipboard to hold the text", lambda: clipboard() == text)
    key("ctrl+v")


# The xclip processes that served the clipboard, ended with the case.
CLIPBOARD_SERVERS = []


def clipboard():
    read = subprocess.run(["xclip", "-selection", "clipboard", "-out"], capture_output=True, timeout=10)
    return read.stdout.decode("utf-8", errors="replace") if read.returncode == 0 else None


def visible_windows(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                           capture_output=True, text=True, timeout=10)
    return found.stdout.split()


def wait_window(title, what):
    return poll(what, lambda: visible_windows(title))[0]


def wait_gone(title, what):
    poll(what, lambda: not visible_windows(title))


def focused():
    """The top-level window that has the keyboard focus, or None."""
    found = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True, timeout=10)
    return found.stdout.strip() or None


def wait_focus(window, what):
    poll(what, lambda: focused() == window)


def focus(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], timeout=10)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=10)
    wait_focus(window, "the keyboard focus on the window")



def read_record(path):
    fields = {}
    answers = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            # A question shown, with its digest in a record of format 2, or one never shown.
            m = re.fullmatch(r"Вопрос (\d+): верный (\d), выбран (\d)(, SHA-256 вопроса [0-9a-f]{64})?", line)
            hidden = re.fullmatch(r"Вопрос (\d+): не показан", line)
            if m:
                answers[int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
            elif hidden:
                answers[int(hidden.group(1))] = (0, 0)
            elif ": " in line:
                name, value = line.split(": ", 1)
                fields[name] = value
    return fields, answers


class Case:
    def __init__(self, program, sample):
        self.program = program
        self.base = tempfile.mkdtemp(prefix="journal-e2e-")
        self.folder = os.path.join(self.base, "sample")
        shutil.copytree(sample, self.folder)
        self.process = None
        self.output = open(os.path.join(self.base, "program-output.txt"), "w+")
        self.right = right_options(os.path.join(self.folder, "Zyx_vopr.txt"))
        self.checked = 1
        self.named = False
        self.main = None
        self.course = None

    def start(self, wrapper=(), focus_main=True):
        """Starts the program and waits for its main window; with focus_main, focuses it. The
        journal's start-up check runs beside the window and may put its box over it at any moment:
        a case that expects that box does not focus the main window first."""
        env = dict(os.environ)
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("QT_ACCESSIBILITY", None)
        if wrapper:
            # LeakSanitizer cannot work under ptrace: in a sanitizer build, a program watched by
            # strace is checked for everything but leaks, which the other cases still check.
            options = env.get("ASAN_OPTIONS", "")
            env["ASAN_OPTIONS"] = (options + ":" if options else "") + "detect_leaks=0"
        self.process = subprocess.Popen(list(wrapper) + [self.program], cwd=self.folder, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT)
        self.main = wait_window(MAIN_TITLE, "the main window")
        if focus_main:
            focus(self.main)
        self.checked = 1
        return self.main

    def windows(self):
        """The program's visible top-level windows."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True, timeout=10)
        return found.stdout.split()

    def course_window(self):
        """The course window: the program's visible window that is neither the main window nor a dialog."""
        def find():
            others = set(visible_windows(DIALOG_TITLE)) | set(visible_windows(BOX_TITLE)) | {self.main}
            return next((w for w in self.windows() if w not in others), None)
        return poll("the course window", find)

    def running(self):
        if self.process.poll() is not None:
            raise TestFailure(f"the program ended with status {self.process.returncode}")
        return True

    def open_test(self):
        """From the main window's «Тестирование», focused, opens the course window on its test page."""
        self.named = False
        wait_focus(self.main, "the keyboard focus on the main window")
        key("space")
        # The course window takes the focus as it opens, and with the journal the name dialog
        # then opens over it.
        poll("the keyboard focus to leave the main window", lambda: focused() not in (None, self.main)
             and focused() in self.windows())
        self.course = self.course_window()

    def open_test_from_start(self):
        # The focus is on «Теоретическая часть» at start-up; «Тестирование» is two tabs on.
        key("Tab", "Tab")
        self.open_test()

    def give_name(self, name=None, class_name=None):
        dialog = wait_window(DIALOG_TITLE, "the name dialog")
        focus(dialog)
        if name is not None:
            # The name is selected as the dialog opens: typing replaces it.
            type_text(name)
            key("Tab")
            key("ctrl+a")
            type_text(class_name)
        key("Return")
        wait_gone(DIALOG_TITLE, "the name dialog to close")
        self.named = True
        wait_focus(self.course, "the keyboard focus back on the course window")

    def answer(self, number, choice):
        """Answers question `number` (1-based) with option `choice` and presses «Дальше»."""
        # To the options: from the page's tabs at the first question without the journal (with
        # it, the focus is on them once the student has named themselves), back from «Дальше»
        # later.
        if number > 1:
            key("shift+Tab")
        elif not self.named:
            key("Tab")
        while self.checked != choice:
            if choice > self.checked:
                key("Down")
                self.checked += 1
            else:
                key("Up")
                self.checked -= 1
        key("Tab", "space")
        self.running()

    def choices(self, wrong_from):
        """Right answers to the questions before `wrong_from`, a wrong one from there on."""
        return [r if (n < wrong_from and r) else r % 3 + 1 for n, r in enumerate(self.right, start=1)]

    def records(self):
        box = os.path.join(self.folder, JOURNAL)
        return sorted(name for name in os.listdir(box) if name.endswith(".txt"))

    def close_course_window(self):
        key("alt+F4")
        course = self.course
        poll("the course window to close", lambda: course not in self.windows())
        self.course = None

    def break_off_test(self):
        # With a test under way the program asks first: Enter takes the question's default,
        # «Продолжить», and the test goes on; then «Прервать», one Tab away, ends it.
        key("alt+F4")
        focus(wait_window(BOX_TITLE, "the question before the test is broken off"))
        key("Return")
        wait_gone(BOX_TITLE, "the question to close")
        # The course window is still there to be closed again, and asks again.
        key("alt+F4")
        focus(wait_window(BOX_TITLE, "the question before the test is broken off"))
        key("Tab", "space")
        time.sleep(0.8)

    def exit_program(self):
        # The focus is back on «Тестирование» in the main window; «Выход» is the next tab stop.
        wait_focus(self.main, "the keyboard focus back on the main window")
        key("Tab", "space")
        try:
            status = self.process.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TestFailure("the program did not end after «Выход»")
        if status != 0:
            raise TestFailure(f"the program ended with status {status} after «Выход»")

    def finish_test(self, name=NAME, class_name=CLASS):
        """Answers all the questions, the first eleven right, and expects the one record of the
        finished test with the name and the class given; returns the names of the records."""
        choices = self.choices(wrong_from=12)
        for number, choice in enumerate(choices, start=1):
            self.answer(number, choice)
        records = poll("the record of the finished test", self.records)
        if len(records) != 1:
            raise TestFailure(f"one finished test wrote {records}")
        self.expect_record(os.path.join(self.folder, JOURNAL, records[0]), True, choices, QUESTIONS,
                           name=name, class_name=class_name)
        return records

    def expect_record(self, path, finished, choices, answered, name=NAME, class_name=CLASS):
        fields, answers = read_record(path)
        expect = {"Фамилия и имя": name, "Класс": class_name, "Пройден до конца": "да" if finished else "нет"}
        for field, value in expect.items():
            if fields.get(field) != value:
                raise TestFailure(f"{os.path.basename(path)}: {field} is {fields.get(field)!r}, not {value!r}")
        score = 0
        for n in range(1, QUESTIONS + 1):
            chosen = choices[n - 1] if n <= answered else 0
            right = self.right[n - 1] if n <= answered + (0 if finished else 1) else 0
            if answers.get(n) != (right, chosen):
                raise TestFailure(f"{os.path.basename(path)}: question {n} is {answers.get(n)}, not {(right, chosen)}")
            score += 1 if chosen and chosen == self.right[n - 1] else 0
        grade = grade_for(score) if finished else 0
        if fields.get("Баллы") != str(score) or fields.get("Оценка") != str(grade):
            raise TestFailure(f"{os.path.basename(path)}: score {fields.get('Баллы')} and grade {fields.get('Оценка')}, "
                              f"not {score} and {grade}")
        log(f"record {os.path.basename(path)}: {name}, {class_name}, finished {finished}, score {score}, grade {grade}")

    def cleanup(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for server in CLIPBOARD_SERVERS:
            server.kill()
            server.wait()
        self.output.close()
        shutil.rmtree(self.base, ignore_errors=True)

    def printed(self):
        self.output.flush()
        self.output.seek(0)
        return self.output.read()


def snapshot(folder):
    state = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            st = os.lstat(path)
            with open(path, "rb") if os.path.isfile(path) else open(os.devnull, "rb") as f:
                content = f.read()
            state[os.path.relpath(path, folder)] = (st.st_mode, st.st_size, st.st_mtime_ns, content)
    return state


def case_off(case):
    before = snapshot(case.folder)
    trace = os.path.join(case.base, "opens.txt")
    # With -D the tracer runs as a detached grandchild and the program keeps the process the test
    # started: the test waits for the program to end, not for the tracer, which would wait for
    # whatever the program left running. The trace is read once it holds the program's end.
    case.start(["strace", "-D", "-f", "-q", "-e", "trace=open,openat,openat2,creat", "-o", trace])
    case.open_test_from_start()
    if visible_windows(DIALOG_TITLE):
        raise TestFailure("the name dialog opened without the journal folder")
    for number, choice in enumerate(case.choices(wrong_from=13), start=1):
        case.answer(number, choice)
    case.close_course_window()
    case.exit_program()
    # strace pads the process id on the left of each line: "1234  +++ exited with 0 +++".
    pid = str(case.process.pid)
    poll("the trace of the program's end",
         lambda: any(line.split(None, 1)[:1] == [pid] and "+++ exited with" in line for line in open(trace)))
    if snapshot(case.folder) != before:
        raise TestFailure("the start folder changed during a test without the journal")
    writes = []
    with open(trace) as f:
        for line in f:
            if re.search(r"O_WRONLY|O_RDWR|O_CREAT|creat\(", line) and "= -1" not in line:
                writes.append(line.strip())
    if any(case.folder in line for line in writes):
        raise TestFailure("the program opened files of its folder for writing:\n" + "\n".join(writes))
    ours = [line for line in writes if "/dev/" not in line]
    if ours:
        raise TestFailure("the program opened files for writing:\n" + "\n".join(ours))
    log(f"journal off: a whole test, the folder unchanged, no file opened for writing "
        f"({sum(1 for _ in open(trace))} opens watched)")


def case_on(case):
    os.mkdir(os.path.join(case.folder, JOURNAL))
    case.start()
    case.open_test_from_start()
    case.give_name(NAME, CLASS)
    records = case.finish_test()
    case.close_course_window()

    # A test broken off after five answers: the window is closed.
    case.open_test()
    case.give_name()
    broken = case.choices(wrong_from=3)
    for number in range(1, 6):
        case.answer(number, broken[number - 1])
    case.break_off_test()
    later = poll("the record of the test broken off", lambda: [r for r in case.records() if r not in records])
    case.expect_record(os.path.join(case.folder, JOURNAL, later[0]), False, broken, 5)
    records += later

    # A third test in the same run: the dialog comes filled in with the name given last, and
    # Enter alone goes on; it is closed after one answer.
    case.open_test()
    case.give_name()
    case.answer(1, case.right[0] or 1)
    case.break_off_test()
    third = poll("the record of the third test", lambda: [r for r in case.records() if r not in records])
    fields, _ = read_record(os.path.join(case.folder, JOURNAL, third[0]))
    if fields.get("Фамилия и имя") != NAME or fields.get("Класс") != CLASS:
        raise TestFailure(f"the third test's dialog was not filled in with the last name: {fields}")
    log("the third test: the dialog came filled in with the name given last")
    case.exit_program()
    leftovers = [n for n in os.listdir(os.path.join(case.folder, JOURNAL)) if not n.endswith(".txt")]
    if leftovers:
        raise TestFailure(f"files other than records were left: {leftovers}")


def case_read_only(case):
    box = os.path.join(case.folder, JOURNAL)
    os.mkdir(box)
    # A read-only file system over the folder, in a mount namespace of the program's own.
    wrapper = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
               'mount -t tmpfs -o ro tmpfs "$0" || exit 99; exec "$@"', box]
    probe = subprocess.run(wrapper + ["true"], capture_output=True, timeout=20)
    if probe.returncode == 99:
        log("SKIP: no file system can be mounted here")
        return
    case.start(wrapper, focus_main=False)
    warning = wait_window(BOX_TITLE, "the warning box at start-up")
    focus(warning)
    key("Return")
    wait_gone(BOX_TITLE, "the warning box to close")
    # The program goes on: a test can still be taken.
    focus(wait_window(MAIN_TITLE, "the main window after the warning"))
    case.open_test_from_start()
    case.give_name(NAME, CLASS)
    case.answer(1, 1)
    case.break_off_test()
    box_again = poll("the error box of the record that cannot be written", lambda: visible_windows(BOX_TITLE))
    focus(box_again[0])
    key("Return")
    wait_gone(BOX_TITLE, "the error box to close")
    focus(wait_window(MAIN_TITLE, "the main window"))
    case.running()
    log("read-only folder: the warning box at start-up, the error box at the end of the test, the program goes on")


def case_removed(case):
    box = os.path.join(case.folder, JOURNAL)
    os.mkdir(box)
    case.start()
    case.open_test_from_start()
    case.give_name(NAME, CLASS)
    choices = case.choices(wrong_from=12)
    for number, choice in enumerate(choices[:-1], start=1):
        case.answer(number, choice)
    os.rmdir(box)
    case.answer(QUESTIONS, choices[-1])
    error_box = wait_window(BOX_TITLE, "the error box of the record not written")
    if not case.running():
        raise TestFailure("the program ended")
    focus(error_box)
    key("Return")
    wait_gone(BOX_TITLE, "the error box to close")
    if os.path.exists(box):
        raise TestFailure("the removed journal folder was made again")
    case.running()
    log("folder removed during the test: the error box, and the program goes on")


def case_class_list(case):
    """With the teacher's class list beside the question file: the class typed in part, the name
    narrowed by its first letters and chosen from the list under the field with the keyboard, and
    the record holds them as the list spells them."""
    os.mkdir(os.path.join(case.folder, JOURNAL))
    with open(os.path.join(case.folder, CLASS_LIST_FILE), "w", encoding="utf-8") as listed:
        listed.write(CLASS_LIST)
    case.start()
    case.open_test_from_start()
    dialog = wait_window(DIALOG_TITLE, "the name dialog")
    focus(dialog)
    # The class comes first; its name's letters in another case are the class all the same.
    type_text("9б")
    key("Tab")
    type_text("ива")
    # The one name of the class that the letters leave, chosen from the list; then «Начать тест».
    key("Down", "Return")
    key("Return")
    wait_gone(DIALOG_TITLE, "the name dialog to take the name chosen from the list")
    case.named = True
    wait_focus(case.course, "the keyboard focus back on the course window")
    case.finish_test(name="Иванова Мария", class_name="9Б")
    case.close_course_window()
    case.exit_program()


CASES = {"off": case_off, "on": case_on, "read-only": case_read_only, "removed": case_removed,
         "class-list": case_class_list}


def main(argv):
    if len(argv) != 4 or argv[3] not in CASES:
        print(f"usage: {argv[0]} PROGRAM SAMPLE_FOLDER {'|'.join(CASES)}", file=sys.stderr)
        return 2
    if not os.environ.get("DISPLAY"):
        print("FAIL: DISPLAY is not set: run this through run-journal-e2e.sh", flush=True)
        return 1
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(TestFailure("the case took longer than 200 s")))
    signal.alarm(200)
    case = Case(argv[1], argv[2])
    try:
        CASES[argv[3]](case)
    except TestFailure as error:
        print(f"FAIL: {error}\nThe program printed:\n{case.printed()}", flush=True)
        return 1
    finally:
        signal.alarm(0)
        case.cleanup()
    print(f"PASS: journal case {argv[3]}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
