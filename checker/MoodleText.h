// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the readers of Moodle's text formats share: the input's lines and blank handling.
namespace checker {

// A line of an imported file with its number, counted from 1, and without its line end.
struct NumberedLine {
    int number = 0;
    std::string text;
};

// The lines of a UTF-8 text: a byte-order mark at its start is skipped, and LF, CR LF and a CR
// alone each end a line, as the editors of either system save them.
std::vector<NumberedLine> SplitImportLines(std::string_view text);

// True for a line of blanks only (spaces, tabs, or nothing).
bool IsBlankLine(std::string_view line);

// The text with each run of blanks and line breaks made one space, and none at the two ends.
std::string CollapseBlanks(std::string_view text);

// The text quoted for a note, shortened to its first 40 characters with "…" after them.
std::string QuoteForNote(const std::string& text);

}
