#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts the pairs of neighbouring letters in the course's own Russian texts and writes the
# checker's table of their frequencies, checker/RussianLetterPairs.inc, by which the checker
# judges whether a line of a teacher's file reads as Russian in one encoding or another.
#
# The table holds 33 classes: 0 for anything that is no Cyrillic letter (a space, a digit, a Latin
# letter, a sign), then а to я, with ё counted as е. A run of non-letters counts as one. Each cell
# is the natural logarithm of the chance that the class of its column follows the class of its
# row, in tenths, negated and rounded; every pair is counted half a time more than it was seen,
# so that a pair the texts lack is rare but not impossible.
#
# Run from the source tree's root:  python3 tools/make_letter_pairs.py
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCES = ["resources/theory.txt", "resources/practice.txt"]
LETTERS = "абвгдежзийклмнопрстуфхцчшщъыьэюя"


def letter_class(character):
    character = character.lower().replace("ё", "е")
    index = LETTERS.find(character)
    return index + 1 if index >= 0 else 0


def main():
    size = len(LETTERS) + 1
    counts = [[0.5] * size for _ in range(size)]
    for source in SOURCES:
        previous = 0
        for character in (ROOT / source).read_text(encoding="utf-8"):
            current = letter_class(character)
            if current == 0 and previous == 0:
                continue
            counts[previous][current] += 1
            previous = current
    lines = [
        "// SPDX-License-Identifier: GPL-3.0-or-later",
        "// Made by tools/make_letter_pairs.py from " + " and ".join(SOURCES) + "; do not edit by hand.",
        "// Row: the class of a character, column: the class of the next; 0 is any non-letter, 1 to 32",
        "// are а to я (ё as е). A cell is -10 ln P(column | row), rounded.",
    ]
    for row in counts:
        total = sum(row)
        cells = [str(round(-10 * math.log(cell / total))) for cell in row]
        lines.append("{ " + ", ".join(cells) + " },")
    (ROOT / "checker" / "RussianLetterPairs.inc").write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
