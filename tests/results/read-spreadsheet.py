#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the cells of the first sheet of a flat OpenDocument spreadsheet (.fods), one a line:

    ROW<TAB>COLUMN<TAB>VALUE-TYPE<TAB>FORMULA<TAB>TEXT

ROW and COLUMN are counted from 1; VALUE-TYPE is what the spreadsheet made of the cell (string,
float, date, ...); FORMULA is empty unless the cell holds one; TEXT is the cell's text with tabs,
CRs and LFs written as \\t, \\r and \\n.

    read-spreadsheet.py FILE.fods
"""
import sys
import xml.etree.ElementTree as ET

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def cell_text(cell):
    parts = []
    for paragraph in cell.iter(f"{{{TEXT}}}p"):
        chunk = []
        for node in paragraph.iter():
            if node.tag == f"{{{TEXT}}}tab":
                chunk.append("\t")
            elif node.tag == f"{{{TEXT}}}s":
                chunk.append(" " * int(node.get(f"{{{TEXT}}}c", "1")))
            if node is not paragraph and node.tail:
                chunk.append(node.tail)
            elif node is paragraph and node.text:
                chunk.insert(0, node.text)
        parts.append("".join(chunk))
    return "\n".join(parts)


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def main():
    root = ET.parse(sys.argv[1]).getroot()
    table = next(root.iter(f"{{{TABLE}}}table"))
    row_number = 0
    for row in table.iter(f"{{{TABLE}}}table-row"):
        row_number += int(row.get(f"{{{TABLE}}}number-rows-repeated", "1"))
        column = 0
        for cell in row:
            if cell.tag not in (f"{{{TABLE}}}table-cell", f"{{{TABLE}}}covered-table-cell"):
                continue
            repeat = int(cell.get(f"{{{TABLE}}}number-columns-repeated", "1"))
            value_type = cell.get(f"{{{OFFICE}}}value-type", "")
            # Equal cells side by side are stored once with their count; each is printed. A count
            # of a thousand or more is the empty rest of the row.
            if value_type:
                for offset in range(repeat if repeat < 1000 else 1):
                    print("\t".join([str(row_number), str(column + offset + 1), value_type,
                                     escape(cell.get(f"{{{TABLE}}}formula", "")), escape(cell_text(cell))]))
            column += repeat if repeat < 1000 else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
