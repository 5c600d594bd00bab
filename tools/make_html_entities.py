#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the checker's table of HTML's named character references, checker/HtmlEntities.inc,
# from the table that Python's standard library keeps (html.entities.html5), so that the
# checker decodes every name a Moodle export may hold and not only a few typed by hand.
#
# Each row is the name without "&" (with its ";" when the name needs one; a few old names are
# also valid without it) and the UTF-8 of the one or two characters it stands for. The rows are
# sorted by name, so that the checker finds a name by binary search.
#
# Run from the source tree's root:  python3 tools/make_html_entities.py
import html.entities
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent


def c_string(text):
    # A hexadecimal escape runs on over every hexadecimal digit after it, so a plain character
    # that could continue it starts a new piece of the string.
    out = ""
    escaped = False
    for byte in text.encode("utf-8"):
        character = chr(byte)
        if 0x20 <= byte < 0x7F and character not in '"\\?':
            if escaped and character in "0123456789abcdefABCDEF":
                out += '""'
            out += character
            escaped = False
        else:
            out += "\\x%02X" % byte
            escaped = True
    return '"' + out + '"'


def main():
    rows = sorted(html.entities.html5.items(), key=lambda item: item[0].encode("ascii"))
    lines = [
        "// SPDX-License-Identifier: GPL-3.0-or-later",
        "// HTML's named character references: the name after \"&\" and its characters in UTF-8, sorted",
        "// by name. Made by tools/make_html_entities.py from Python's html.entities.html5; do not edit.",
    ]
    for name, characters in rows:
        lines.append("{ %s, %s }," % (c_string(name), c_string(characters)))
    (ROOT / "checker" / "HtmlEntities.inc").write_text("\n".join(lines) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()
