#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Both back ends keep the contract that platform/Backend.h writes down.

Run as: backend_contract.py ROOT. Reads the list of jobs in ROOT/platform/Backend.h (its lines
"// job File.cpp: Name Name ...", continued on comment lines that begin with more spaces) and, for
the Qt back end (platform/qt/ with platform/posix/) and the Win32 back end (platform/win32/), finds
the file of every job and in it a definition of every name the job lists; then, the other way,
every member of a class of the neutral headers (platform/*.h) that a back end defines must be
listed for the job of the file it is defined in, and every function that Backend.h declares must
be listed for some job. Everything it finds amiss is named, one line each; it exits 1 then, 0
when the contract holds.
"""

import glob
import os
import re
import sys

BACK_ENDS = {"Qt": ["platform/qt", "platform/posix"], "Win32": ["platform/win32"]}
JOB = re.compile(r"^//\s*job\s+(\S+):(.*)$")
CONTINUED = re.compile(r"^//\s{3,}(\S.*)$")
LEXEMES = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)
CLASS = re.compile(r"^\s*(?:class|struct)\s+(\w+)\b(?!\s*;)", re.M)
# A definition at the left margin: a return type or none, then a qualified name, then its
# parameters, on a line that does not end as a declaration does.
QUALIFIED = re.compile(r"^(?!\s)(?:[^;()\n]*?[\w>*&]\s+[*&]?)?((?:\w+::)+(?:operator\(\)|~?\w+))\s*\(", re.M)
DECLARED = re.compile(r"^(?!\s)(?:[\w:<>,*& ]+?)\s[*&]?(\w+)\s*\([^;{]*\)\s*;", re.M)


def read_jobs(backend_header):
    jobs = {}
    current = None
    with open(backend_header, encoding="utf-8") as header:
        for line in header:
            line = line.rstrip("\n")
            job = JOB.match(line)
            if job:
                current = job.group(1)
                jobs[current] = job.group(2).split()
                continue
            more = CONTINUED.match(line)
            if current and more:
                jobs[current].extend(more.group(1).split())
            else:
                current = None
    return jobs


def code_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        return LEXEMES.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), source.read())


def defines(code, name):
    pattern = re.compile(r"^(?!\s)[^;\n]*?(?<![\w:])" + re.escape(name) + r"\s*\(", re.M)
    for found in pattern.finditer(code):
        line_end = code.find("\n", found.end())
        rest = code[found.start():line_end if line_end >= 0 else len(code)].rstrip()
        if not rest.endswith(";") or "{" in rest or "= default" in rest:
            return True
    return False


def main():
    root = os.path.abspath(sys.argv[1])
    jobs = read_jobs(os.path.join(root, "platform/Backend.h"))
    neutral = set()
    for header in glob.glob(os.path.join(root, "platform/*.h")):
        neutral.update(CLASS.findall(code_of(header)))
    faults = []
    if not jobs:
        faults.append("platform/Backend.h lists no job")
    for back_end, folders in BACK_ENDS.items():
        for job, names in sorted(jobs.items()):
            paths = [os.path.join(root, folder, job) for folder in folders if os.path.exists(os.path.join(root, folder, job))]
            if not paths:
                faults.append(f"the {back_end} back end has no {job} for its job ({' or '.join(folders)})")
                continue
            code = code_of(paths[0])
            relative = os.path.relpath(paths[0], root)
            for name in names:
                if not defines(code, name):
                    faults.append(f"{relative} does not define {name}, which its job lists")
        for folder in folders:
            for path in sorted(glob.glob(os.path.join(root, folder, "*.cpp"))):
                relative = os.path.relpath(path, root)
                listed = set(jobs.get(os.path.basename(path), []))
                for found in QUALIFIED.finditer(code_of(path)):
                    name = found.group(1)
                    if name.split("::")[0] not in neutral or name in listed:
                        continue
                    if os.path.basename(path) not in jobs:
                        faults.append(f"{relative} defines {name} of a neutral class, but its file is no job of a back end")
                    else:
                        faults.append(f"{relative} defines {name}, which the job {os.path.basename(path)} does not list")
    every_listed = {name for names in jobs.values() for name in names}
    for name in DECLARED.findall(code_of(os.path.join(root, "platform/Backend.h"))):
        if name not in every_listed:
            faults.append(f"platform/Backend.h declares {name}, which no job lists")
    for fault in sorted(set(faults)):
        print(fault)
    if faults:
        return 1
    print(f"both back ends keep the contract: {len(jobs)} jobs, {len(every_listed)} names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
