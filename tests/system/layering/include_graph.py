#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the includes of platform/ run one way.

Every file of platform/ is read for its "..." includes. A header and the source of the same name
are one node, a file pair; an include of another pair's header is an arrow from this pair to that
one. The check fails when a file of platform/ includes a file outside platform/ (the program, the
checker and the tests stand above the layer), and when the arrows close a circle, which means that
some pair includes a file above it. Each circle found is printed, pair by pair.

    include_graph.py SOURCE_DIR
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def pair_of(path):
    return path.rsplit(".", 1)[0]


def read_graph(root):
    graph = {}
    upward = []
    for path in sorted((root / "platform").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(root).as_posix()
        node = pair_of(relative)
        arrows = graph.setdefault(node, set())
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if not included.startswith("platform/"):
                upward.append((relative, included))
                continue
            target = pair_of(included)
            if target != node:
                arrows.add(target)
    return graph, upward


def find_circles(graph):
    """Every arrow that closes a circle, found by a depth-first walk, with the circle it closes."""
    circles = []
    state = {}
    path = []

    def walk(node):
        state[node] = "open"
        path.append(node)
        for target in sorted(graph.get(node, ())):
            if state.get(target) == "open":
                circles.append(path[path.index(target):] + [target])
            elif target not in state:
                walk(target)
        path.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            walk(node)
    return circles


def main():
    root = pathlib.Path(sys.argv[1])
    graph, upward = read_graph(root)
    if len(graph) < 2:
        print(f"no platform files under {root}")
        return 1
    failed = False
    for source, included in upward:
        print(f"{source} includes {included}, which stands above the platform")
        failed = True
    for circle in find_circles(graph):
        print("a circle of includes: " + " -> ".join(circle))
        failed = True
    if not failed:
        print(f"{len(graph)} file pairs of platform/, {sum(len(a) for a in graph.values())} arrows, no circle")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
