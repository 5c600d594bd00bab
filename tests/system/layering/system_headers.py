#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the rooms above the platform and its neutral part include no system's header.

A compiler cannot refuse a system's own header (<windows.h>, <unistd.h>): it is on the tool
chain's own include path. This check refuses it instead, on either system's tool chain: every
file of src/, quiz/, checker/ and results/, and every file of the platform's neutral part (the
files of platform/ outside its back ends' folders), may include with <...> only the C++ standard
library's headers, and the neutral part libjpeg's too. An include "..." that climbs out of its
folder ("../") is refused as well, since it would reach past the walls the build holds.

    system_headers.py SOURCE_DIR
"""
import pathlib
import re
import sys

ANGLE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)

STANDARD = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())
# libjpeg stands under the neutral part of the platform, which decodes the picture with it.
NEUTRAL_LIBRARIES = {"jpeglib.h"}
ROOMS = ("src", "quiz", "checker", "results")
BACK_ENDS = ("qt", "posix", "win32")

def files_to_check(root):
    for room in ROOMS:
        for path in sorted((root / room).rglob("*")):
            if path.suffix in (".h", ".cpp", ".inc"):
                yield path, False
    for path in sorted((root / "platform").glob("*")):
        if path.suffix in (".h", ".cpp"):
            yield path, True


def main():
    root = pathlib.Path(sys.argv[1])
    failures = []
    checked = 0
    for path, neutral in files_to_check(root):
        checked += 1
        relative = path.relative_to(root).as_posix()
        text = path.read_text(encoding="utf-8")
        allowed = STANDARD | (NEUTRAL_LIBRARIES if neutral else set())
        for header in ANGLE.findall(text):
            if header not in allowed:
                where = "the platform's neutral part" if neutral else "a room above the platform"
                failures.append(f"{relative} includes <{header}>, which is no header of the C++ library, in {where}")
        for header in QUOTED.findall(text):
            parts = header.split("/")
            if ".." in parts:
                failures.append(f'{relative} includes "{header}", which climbs out of its folder')
            elif (not neutral and len(parts) > 2 and parts[0] == "platform" and parts[1] in BACK_ENDS):
                failures.append(f'{relative} includes "{header}", a header of the platform\'s back end')
    if checked == 0:
        print(f"no files to check under {root}")
        return 1
    for failure in failures:
        print(failure)
    if not failures:
        print(f"{checked} files of the rooms and of the neutral platform, no system's header")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
