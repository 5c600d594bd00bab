#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a Windows icon file that holds the given PNG pictures as they are.

    make_ico.py OUTPUT.ico PICTURE.png...

Windows Vista and later read PNG pictures inside an icon; each picture keeps its own size, taken
from its header.
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("make_ico.py: not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main(arguments):
    if len(arguments) < 2:
        raise SystemExit(__doc__)
    output, pictures = arguments[0], arguments[1:]
    images = []
    for name in pictures:
        with open(name, "rb") as picture:
            images.append(picture.read())
    header = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    offset = len(header) + 16 * len(images)
    for data in images:
        width, height = png_size(data)
        # A size of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, "wb") as icon:
        icon.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1:])
