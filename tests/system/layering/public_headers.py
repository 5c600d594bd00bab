#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the platform's headers that the program, the test's library and the checker include
name no Qt type.

Every platform header that a source of src/, quiz/ or checker/ includes, directly or through another
header, is read without its comments and strings; a Qt name in it (QWidget, QString, ...) is a
failure. The one name allowed is QWidget in platform/Control.h, forward-declared for the widget
that a control keeps privately and that the platform's control classes hand to its constructor.

    public_headers.py SOURCE_DIR
"""
import pathlib
import re
import sys

ALLOWED = {"platform/Control.h": {"QWidget"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
QT_NAME = re.compile(r"\bQ[A-Z][A-Za-z0-9_]*\b")


def without_comments_and_strings(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.DOTALL)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def main():
    root = pathlib.Path(sys.argv[1])
    sources = sorted(p for folder in ("src", "quiz", "checker") for p in (root / folder).glob("*.[ch]*") if p.is_file())
    if not sources:
        print("no sources found under", root)
        return 1
    seen = set()
    pending = []
    for source in sources:
        pending += INCLUDE.findall(source.read_text(encoding="utf-8"))
    while pending:
        name = pending.pop()
        if name in seen or not name.startswith("platform/"):
            continue
        seen.add(name)
        pending += INCLUDE.findall((root / name).read_text(encoding="utf-8"))
    failures = []
    for name in sorted(seen):
        code = without_comments_and_strings((root / name).read_text(encoding="utf-8"))
        names = set(QT_NAME.findall(code)) - ALLOWED.get(name, set())
        if names:
            failures.append(f"{name}: {', '.join(sorted(names))}")
    if failures:
        print("platform headers reached from src/ or checker/ name Qt types:")
        print("\n".join("  " + f for f in failures))
        return 1
    print(f"{len(seen)} platform headers reached from src/ and checker/, none names a Qt type")
    return 0


if __name__ == "__main__":
    sys.exit(main())
