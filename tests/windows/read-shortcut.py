#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a Windows shortcut (.lnk) file says, one "key: value" line each, for the tests:
the target's path (from the item list, in Unicode; "local path" is the link information's
copy, in the ANSI code page when the link has no Unicode one), the working folder, the
arguments, the description and the icon.

The layout is the shell link format Windows documents: a 76-byte header whose flags say which
parts follow, the target's item list, the link information (the target's local path), then
counted strings in a fixed order."""

import struct
import sys

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, offset, wide):
    if wide:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    end = data.index(b"\0", offset)
    return data[offset:end].decode("cp1252", "replace")


def wide_runs(item, start):
    """The NUL-terminated runs of printable UTF-16 characters in an item, at both alignments."""
    runs = []
    for align in (0, 1):
        text = ""
        for at in range(start + ((start + align) % 2), len(item) - 1, 2):
            code = item[at] | item[at + 1] << 8
            if code == 0:
                if text:
                    runs.append(text)
                text = ""
            elif code >= 0x20 and not 0xD800 <= code <= 0xDFFF:
                text += chr(code)
            else:
                text = ""
    return runs


def item_list_path(data, pos):
    """The target's path from the item list: the drive, then each folder's and the file's long
    name, which Windows and Wine both keep in UTF-16 in an extension after the short name."""
    end = pos + 2 + struct.unpack_from("<H", data, pos)[0]
    pos += 2
    parts = []
    while pos + 2 <= end:
        size = struct.unpack_from("<H", data, pos)[0]
        if size == 0:
            break
        item = data[pos:pos + size]
        pos += size
        kind = item[2] & 0x70
        if kind == 0x20:  # a drive
            parts.append(c_string(item, 3, False).rstrip("\\"))
        elif kind == 0x30:  # a folder or a file
            short = c_string(item, 14, False)
            after = 14 + len(short) + 1
            runs = wide_runs(item, after)
            parts.append(max(runs, key=len) if runs else short)
    return "\\".join(parts) if parts else None


def read(path):
    data = open(path, "rb").read()
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 76 or data[4:20] != LINK_CLSID:
        raise ValueError(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    pos = 76
    fields = {}
    if flags & HAS_ID_LIST:
        target = item_list_path(data, pos)
        if target:
            fields["target"] = target
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, pos)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if header_size >= 0x24:
                wide_offset = struct.unpack_from("<I", data, pos + 28)[0]
                fields["local path"] = c_string(data, pos + wide_offset, True)
            else:
                fields["local path"] = c_string(data, pos + base_offset, False)
        pos += size
    wide = bool(flags & IS_UNICODE)
    for flag, key in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative path"),
                      (HAS_WORKING_DIR, "working folder"), (HAS_ARGUMENTS, "arguments"),
                      (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            length = count * 2 if wide else count
            raw = data[pos:pos + length]
            text = raw.decode("utf-16-le") if wide else raw.decode("cp1252", "replace")
            fields[key] = text.rstrip("\0")
            pos += length
    return fields


def main():
    if len(sys.argv) != 2:
        print("usage: read-shortcut.py FILE.lnk", file=sys.stderr)
        return 2
    try:
        fields = read(sys.argv[1])
    except (OSError, ValueError, struct.error, IndexError) as error:
        print(f"read-shortcut.py: {error}", file=sys.stderr)
        return 1
    for key, value in fields.items():
        print(f"{key}: {value}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
