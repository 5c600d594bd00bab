#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A student who cannot see the screen takes the course with the real Orca screen reader.

Run as: orca_test.py PROGRAM SAMPLE_FOLDER SCRATCH_FOLDER, on an X display, inside a session bus,
and with a private home, locale and speech configuration of its own (run-orca-test.sh provides
all of them). The test starts the accessibility bus, speech-dispatcher and Orca, then the program,
and drives the program with the keyboard alone, as a blind student would, through the X server's
test extension. Orca's own speech log, written line by line through an orca-customizations.py in
a preferences folder of the test's own, is what the test checks: that the student hears where
they are in the main menu, which page opened, every question of a whole test as it appears, its
options as one group named by the question with their positions, the score and the grade at the
end, and an error box's message. Every wait has a deadline, and every process the test starts is
ended by its id when the test ends, whether it passed or not.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_test  # noqa: E402  (the helpers of the AT-SPI test: processes, buses, question file)
from atspi_test import TestFailure, log, poll  # noqa: E402

APP_NAME = atspi_test.APP_NAME
QUESTION_FILE = atspi_test.QUESTION_FILE
QUESTIONS_PER_TEST = atspi_test.QUESTIONS_PER_TEST
MAIN_BUTTONS = atspi_test.MAIN_BUTTONS
PAGES = ["Теоретическая часть", "Практическая часть", "Тестирование"]
# The name dialog of the class journal: its title, its fields in their keyboard order, its buttons.
NAME_DIALOG = "Кто проходит тест"
NAME_FIELDS = ["Фамилия и имя", "Класс"]
NAME_BUTTONS = ["Начать тест", "Отмена"]
# With the teacher's class list the dialog asks the class first, then the name.
LIST_FIELDS = atspi_test.LIST_FIELDS
# One wait for Orca to say something; speech comes within a second when all is well.
SPEECH_TIMEOUT = 15.0
# Orca's start-up, which loads its scripts and settings, may take longer on a busy machine.
START_TIMEOUT = 40.0
# The whole run, well inside the 240 s that ctest gives it.
TOTAL_TIMEOUT = 200
# Orca has said all it says on one key once it has been quiet for this long.
QUIET = 0.5
# What Orca says for an empty line of a text.
BLANK_LINE = "пустое"
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*)'( voice=\w+)?$")

CUSTOMIZATIONS = '''\
# Written by the test: every line that Orca speaks goes to a file at once, one utterance a line.
import logging


class _FlushedHandler(logging.FileHandler):
    def emit(self, record):
        super().emit(record)
        self.flush()


_handler = _FlushedHandler({path!r}, encoding="utf-8")
_handler.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(_handler)
'''


class SpeechLog:
    """What Orca has spoken, read from its log; a mark tells where the current step began."""

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                raw = f.read().splitlines()
        except FileNotFoundError:
            return []
        spoken = []
        for line in raw:
            match = SPEECH_LINE.match(line)
            if match:
                spoken.append(match.group(1))
        return spoken

    def since_mark(self):
        return self.lines()[self.mark:]

    def set_mark(self):
        self.mark = len(self.lines())


def normalized(text):
    # Orca may speak a caption with its blanks run together or trimmed.
    return " ".join(text.split())


def heard_in_order(spoken, expected):
    """Whether the utterances hold each expected text, in order, each within one utterance."""
    spoken = [normalized(line) for line in spoken]
    index = 0
    for text in expected:
        text = normalized(text)
        while index < len(spoken) and text not in spoken[index]:
            index += 1
        if index == len(spoken):
            return False
    return True


class OrcaRun(atspi_test.Run):
    def __init__(self, program, sample, scratch):
        super().__init__(program, sample)
        self.base = scratch
        self.speechd = None
        self.orca = None
        self.orca_output = None
        self.speech = SpeechLog(os.path.join(scratch, "speech.log"))

    # Processes.

    def start_speech_dispatcher(self):
        socket_dir = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher")
        os.makedirs(socket_dir, exist_ok=True)
        socket = os.path.join(socket_dir, "speechd.sock")
        log_dir = os.path.join(self.base, "speechd-log")
        os.makedirs(log_dir, exist_ok=True)
        # In the foreground (-s), so that the id this test holds is the server's own; it stays up
        # however long no client is connected (-t 0).
        self.speechd = subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-C", os.path.join(self.base, "speechd"),
             "-c", "unix_socket", "-S", socket, "-L", log_dir],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        log(f"started speech-dispatcher (pid {self.speechd.pid})")

        def ready():
            if self.speechd.poll() is not None:
                raise TestFailure(f"speech-dispatcher ended early with status {self.speechd.returncode}")
            return os.path.exists(socket)

        poll("speech-dispatcher's socket", ready)

    def start_orca(self):
        prefs = os.path.join(self.base, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        with open(os.path.join(prefs, "orca-customizations.py"), "w", encoding="utf-8") as f:
            f.write(CUSTOMIZATIONS.replace("{path!r}", repr(self.speech.path)))
        self.orca_output = open(os.path.join(self.base, "orca-output.txt"), "w+")
        # Never --replace: that would end every other Orca of the user.
        self.orca = subprocess.Popen(
            ["orca", "--debug-file=" + os.path.join(self.base, "orca-debug.txt"), "-u", prefs],
            stdin=subprocess.DEVNULL, stdout=self.orca_output, stderr=subprocess.STDOUT)
        log(f"started orca (pid {self.orca.pid})")

        import pyatspi

        def orca_on_bus():
            if self.orca.poll() is not None:
                raise TestFailure(f"Orca ended early with status {self.orca.returncode}")
            desktop = pyatspi.Registry.getDesktop(0)
            return any(app.get_process_id() == self.orca.pid for app in atspi_test.children(desktop))

        poll("Orca to appear on the accessibility bus", orca_on_bus, timeout=START_TIMEOUT)
        log("Orca is on the accessibility bus")
        # Orca's first utterance says that it has started and listens to the applications.
        first = poll("Orca's first utterance", lambda: self.orca_running() and self.speech.lines(),
                     timeout=START_TIMEOUT)
        log(f"Orca said: {first}")
        self.speech.set_mark()

    def orca_running(self):
        if self.orca.poll() is not None:
            raise TestFailure(f"Orca ended early with status {self.orca.returncode}")
        return True

    def start_program(self, journal=False, class_list=False):
        self.scratch = tempfile.mkdtemp(prefix="orca-test-", dir=self.base)
        folder = os.path.join(self.scratch, "sample")
        shutil.copytree(self.sample, folder)
        if journal:
            # The class journal is on: the test page asks the student's name first.
            os.mkdir(os.path.join(folder, "Результаты"))
        if class_list:
            with open(os.path.join(folder, atspi_test.CLASS_LIST_FILE), "w", encoding="utf-8") as listed:
                listed.write(atspi_test.CLASS_LIST)
        env = dict(os.environ)
        # The program finds the accessibility bus by itself, as it does on a desktop where a
        # screen reader runs: Orca has switched accessibility on for the session.
        env["QT_QPA_PLATFORM"] = "xcb"
        self.app_output = open(os.path.join(self.scratch, "program-output.txt"), "w+")
        self.app_process = subprocess.Popen([self.program], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                            stdout=self.app_output, stderr=subprocess.STDOUT)
        log(f"started {self.program} (pid {self.app_process.pid}) in {folder}")
        return os.path.join(folder, QUESTION_FILE)

    # The keyboard.

    def key(self, *keys):
        for name in keys:
            # The X server queues the keys in order and the program takes them in that order; each
            # step then waits for what Orca says of it (hear, settle), not for a time.
            subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=10)

    # Speech.

    def hear(self, what, expected, timeout=SPEECH_TIMEOUT):
        """Waits until Orca has spoken, since the mark, every one of the expected texts in order,
        each as a part of one utterance; returns the utterances heard. Moves the mark on."""
        def heard():
            self.program_running()
            self.orca_running()
            spoken = self.speech.since_mark()
            return spoken if heard_in_order(spoken, expected) else None

        try:
            poll(what, heard, timeout=timeout)
        except TestFailure as error:
            raise TestFailure(f"{error}\n  expected, in order: {expected}\n  Orca said: {self.speech.since_mark()}")
        # The rest of what Orca says on the same key belongs to this step, not to the next.
        return self.settle()

    def settle(self):
        """Waits until Orca has been quiet for a while; returns what it said since the mark and
        moves the mark on."""
        count = len(self.speech.since_mark())
        quiet_since = time.monotonic()
        while time.monotonic() - quiet_since < QUIET:
            time.sleep(0.05)
            now = len(self.speech.since_mark())
            if now != count:
                count = now
                quiet_since = time.monotonic()
        spoken = self.speech.since_mark()
        self.speech.set_mark()
        return spoken

    def hear_all(self, what, timeout=SPEECH_TIMEOUT):
        """Waits for Orca to start speaking and then for it to finish what it has to say on one
        key (no new utterance for a while); returns the utterances. Moves the mark on."""
        poll(what, lambda: self.program_running() and self.orca_running() and self.speech.since_mark(),
             timeout=timeout)
        return self.settle()

    def cleanup(self):
        end_process = atspi_test.end_process
        end_process(self.app_process, "the program")
        end_process(self.orca, "Orca")
        end_process(self.speechd, "speech-dispatcher")
        if self.orca_output is not None:
            self.orca_output.close()
        super().cleanup()

    def printed(self):
        return super().printed() + [("Orca printed (the end)", self.orca_printed())]

    def orca_printed(self):
        if self.orca_output is None:
            return ""
        self.orca_output.flush()
        self.orca_output.seek(0)
        return self.orca_output.read()[-4000:]

    # The test itself.

    def until_heard(self, key, expected, what, presses=6):
        """Presses key until Orca speaks the expected text, as a student tabs until they hear
        the control they want; fails after the given number of presses."""
        expected = normalized(expected)
        said = []
        for _ in range(presses):
            self.key(key)
            try:
                spoken = self.hear_all(f"Orca to speak after {key}", timeout=4.0)
            except TestFailure:
                spoken = []
            said.extend(spoken)
            if any(expected in line for line in spoken):
                return spoken
        raise TestFailure(f"{presses} presses of {key} never brought {what}: Orca said {said}")

    def take_test(self, questions):
        """Answers the first RIGHT_ANSWERS_GIVEN questions right and the rest wrong, by ear and
        keyboard alone; returns the number of right answers given."""
        checked = 1  # The first option is selected when the window is created.
        right_given = 0
        for number, question in enumerate(questions, start=1):
            line = f" Вопрос №{number}. {question.text}"
            # To the options: from the page's tabs at the first question, back from "Дальше" later.
            spoken = self.until_heard("Tab" if number == 1 else "shift+Tab", line,
                                      f"the options of question {number}, named by it")
            group = f"{line} панель"
            option = question.options[checked - 1]
            position = f"{checked} из 3"
            if not heard_in_order(spoken, [group, option, position]):
                raise TestFailure(f"entering the options of question {number}, Orca should say the group {group!r}, "
                                  f"then the option {option!r} and its position {position!r}; it said {spoken}")
            if number <= atspi_test.RIGHT_ANSWERS_GIVEN and question.right:
                choice = question.right
            else:
                choice = question.right % 3 + 1
            while checked != choice:
                step = "Down" if choice > checked else "Up"
                checked += 1 if step == "Down" else -1
                self.key(step)
                self.hear(f"option {checked} of question {number} after {step}",
                          [question.options[checked - 1], f"{checked} из 3"])
            if choice == question.right:
                right_given += 1
            self.key("Tab")
            self.hear("'Дальше'", ["Дальше"])
            self.key("space")
            if number < QUESTIONS_PER_TEST:
                nxt = questions[number]
                self.hear(f"question {number + 1} after 'Дальше'", [f" Вопрос №{number + 1}. {nxt.text}"])
            log(f"question {number}: heard it, chose option {choice} of 3 by ear")
        return right_given

    def read_text(self, page, text_file, turn_pages=False):
        """Opens the page from the main menu's focused button, goes into its text and reads three
        lines of it with the down arrow."""
        with open(text_file, encoding="utf-8") as f:
            text = normalized(f.read())
        self.key("space")
        self.hear(f"the course window on its page {page!r}", [page])
        if turn_pages:
            # The focus is on the page tabs at the window's first opening: Ctrl+Tab turns to the
            # next page and Ctrl+Shift+Tab back, and the student hears each page's name.
            following = PAGES[PAGES.index(page) + 1]
            self.key("ctrl+Tab")
            self.hear(f"the next page {following!r} after Ctrl+Tab", [following])
            self.key("ctrl+shift+Tab")
            self.hear(f"the page {page!r} again after Ctrl+Shift+Tab", [page])
            log(f"Ctrl+Tab and Ctrl+Shift+Tab: heard {following!r} and {page!r}")
        self.until_heard("Tab", page + " только для чтения текст", f"the text of the page {page!r}")
        for _ in range(3):
            self.key("Down")
            spoken = self.hear_all("the next line of the text")
            # Orca calls an empty line «пустое».
            lines = [line for line in spoken if normalized(line) and line != BLANK_LINE]
            if not spoken or not all(normalized(line) in text for line in lines):
                raise TestFailure(f"the down arrow in the text of {page!r} should make Orca read the next line "
                                  f"of the text; it said {spoken}")
            log(f"{page}: the down arrow read {spoken[-1]!r}")

    def back_to_menu(self, button):
        self.until_heard("Tab", "Назад", "the button 'Назад'")
        self.key("space")
        self.hear("the main menu again", [atspi_test.MAIN_TITLE, button])

    def run(self):
        self.start_accessibility_bus()
        self.start_speech_dispatcher()
        self.start_orca()
        question_path = self.start_program()
        questions = atspi_test.read_questions(question_path)
        resources = os.path.join(os.path.dirname(self.sample), "resources")

        # Start-up: the main menu's title and the button with the focus, then each button.
        self.hear("the main menu at start-up", [atspi_test.MAIN_TITLE, MAIN_BUTTONS[0]], timeout=START_TIMEOUT)
        log("start-up: heard the main menu")
        for button in MAIN_BUTTONS[1:] + MAIN_BUTTONS[:1]:
            self.key("Tab")
            self.hear(f"the main menu's button {button!r}", [button])
        log(f"the main menu: heard each button {MAIN_BUTTONS}")

        # The two text pages, read line by line.
        self.read_text(PAGES[0], os.path.join(resources, "theory.txt"), turn_pages=True)
        self.back_to_menu(PAGES[0])
        self.key("Tab")
        self.hear("the main menu's second button", [PAGES[1]])
        self.read_text(PAGES[1], os.path.join(resources, "practice.txt"))
        self.back_to_menu(PAGES[1])

        # The test: the window opens on its test page and the first question is spoken at once.
        self.key("Tab")
        self.hear("the main menu's third button", [PAGES[2]])
        self.key("space")
        self.hear("the test page and its first question as the window opens",
                  [PAGES[2], f" Вопрос №1. {questions[0].text}"])
        log("the test page opened: heard its name and question 1")
        right_given = self.take_test(questions)
        score_line = f"Вы набрали {right_given} баллов."
        grade_line = f"Ваша оценка {atspi_test.grade_for(right_given)}"
        self.hear("the score and the grade after the last 'Дальше'", [score_line + " " + grade_line])
        log(f"the end of the test: heard {score_line!r} and {grade_line!r}")
        self.back_to_menu(PAGES[2])

        # An error box: the question file is gone when the test page is opened again.
        os.remove(question_path)
        self.key("space")
        self.hear("the error box of the missing question file", ["File not found."])
        log("the error box: heard 'File not found.'")
        self.key("space")
        self.hear("the course window after the error box", [PAGES[2]])
        # Closing the window fails to close the file that was never opened: another error box.
        self.until_heard("Tab", "Назад", "the button 'Назад'")
        self.key("space")
        self.hear("the error box of closing the question file", ["I/O error 103."])
        log("the error box: heard 'I/O error 103.'")
        self.key("space")
        self.hear("the main menu again", [atspi_test.MAIN_TITLE, PAGES[2]])

        self.until_heard("Tab", "Выход", "the button 'Выход'")
        self.key("space")
        try:
            status = self.app_process.wait(timeout=SPEECH_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program did not end within {SPEECH_TIMEOUT:.0f} s of 'Выход'")
        if status != 0:
            raise TestFailure(f"the program ended with status {status} after 'Выход', not 0")
        log("'Выход' ended the program with status 0")
        self.name_dialog()

    def name_dialog(self):
        """The program again, with the class journal on: the name dialog, heard by its title, its
        two fields and its two buttons, and left with Escape; then once more with the class list,
        whose two drop-down lists are heard by their labels, the class first."""
        self.hear_name_dialog("the name dialog", NAME_FIELDS, "the program with the journal", class_list=False)
        self.hear_name_dialog("the name dialog with the class list", LIST_FIELDS, "the program with the class list",
                              class_list=True)

    def hear_name_dialog(self, dialog, fields, program, class_list):
        """Starts the program with the journal (and the class list if asked), opens the test page,
        hears the dialog's title, its fields and its buttons around the Tab order, leaves it with
        Escape and ends the program with «Выход»."""
        self.app_output.close()
        self.start_program(journal=True, class_list=class_list)
        self.hear("the main menu at start-up", [atspi_test.MAIN_TITLE, MAIN_BUTTONS[0]], timeout=START_TIMEOUT)
        self.key("Tab", "Tab")
        self.settle()
        self.key("space")
        self.hear(f"{dialog} as the test page opens", [NAME_DIALOG, fields[0]])
        for spoken in fields[1:] + NAME_BUTTONS + fields[:1]:
            self.key("Tab")
            self.hear(f"{spoken!r} in {dialog}", [spoken])
        log(f"{dialog}: heard {NAME_DIALOG!r}, {fields} and {NAME_BUTTONS}")
        self.key("Escape")
        self.hear("the course window after the dialog was cancelled", [PAGES[2]])
        self.until_heard("Tab", "Назад", "the button 'Назад'")
        self.key("space")
        self.hear("the main menu again", [atspi_test.MAIN_TITLE])
        self.until_heard("Tab", "Выход", "the button 'Выход'")
        self.key("space")
        try:
            status = self.app_process.wait(timeout=SPEECH_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"{program} did not end within {SPEECH_TIMEOUT:.0f} s of 'Выход'")
        log(f"{program} ended with status {status}")

def main(argv):
    return atspi_test.run_test(argv, ["PROGRAM", "SAMPLE_FOLDER", "SCRATCH_FOLDER"],
                               ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "HOME"),
                               "run-orca-test.sh", OrcaRun, TOTAL_TIMEOUT,
                               "the whole course was taken by ear with Orca")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
