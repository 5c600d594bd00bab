#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every call that Qt makes into the program goes through the delivery header.

Run as: delivery_check.py ROOT. Reads every C++ source and header of the program's rooms under
ROOT (the platform, the program, the checker, the results tool and the test's library; the tests,
the benchmarks, the fuzz targets and the tools drive Qt themselves)
and names each place outside platform/qt/Delivery.h that connects a Qt signal, has Qt call back
later or queues a call on Qt's event loop with Qt's own functions: such a call would run outside
the dispatch, and whatever it threw would unwind through Qt instead of reaching the error box.
Comments and string literals are left out of the reading. Exits 1 when it found any, 0 otherwise.
"""

import os
import re
import sys

ROOMS = ["platform", "src", "checker", "results", "quiz"]
DELIVERY = "platform/qt/Delivery.h"
SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
# The ways into Qt's callbacks: a connection (QObject::connect, or connect called as a member of
# a QObject), a single-shot timer, a queued call.
RAW = re.compile(r"(?<![\w:])(?:QObject\s*::\s*)?connect\s*\(|QTimer\s*::\s*singleShot\b|"
                 r"QMetaObject\s*::\s*invokeMethod\b|\binvokeMethod\s*\(|QTimer\s*::\s*callOnTimeout\b|"
                 r"\bcallOnTimeout\s*\(")
# Comments and literals, replaced by spaces of the same lines so that line numbers stay right.
LEXEMES = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|'
                     r"'(?:\\.|[^'\\\n])*'", re.S)


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def raw_calls(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        text = LEXEMES.sub(blank, source.read())
    for number, line in enumerate(text.split("\n"), start=1):
        for found in RAW.finditer(line):
            yield number, found.group(0).rstrip("(").strip()


def main():
    root = os.path.abspath(sys.argv[1])
    faults = []
    for room in ROOMS:
        for folder, _, files in os.walk(os.path.join(root, room)):
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                if relative == DELIVERY:
                    continue
                for number, call in raw_calls(path):
                    faults.append((relative, number, f"{relative}:{number}: {call} outside {DELIVERY}: the call would run outside "
                                  "the dispatch; use Connect, Later or PostToEventLoop there"))
    for _, _, fault in sorted(faults):
        print(fault)
    if faults:
        return 1
    print("every callback from Qt goes through " + DELIVERY)
    return 0


if __name__ == "__main__":
    sys.exit(main())
