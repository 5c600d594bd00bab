// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/QuestionBlock.h"

#include <string>
#include <string_view>
#include <vector>

// What the readers of Moodle's text formats share: the input's lines and blank handling.
namespace checker {

// A line of an imported file with its number, counted from 1, and without its line end.
struct NumberedLine {
    int number = 0;
    std::string text;       // UTF-8
    bool notUtf8 = false;   // the line was no valid UTF-8 and was read as Windows-1251
    bool markInside = false; // a byte-order mark (U+FEFF) stood in the line and was taken out
};

// The lines of a UTF-8 text: a byte-order mark at its start is skipped, and LF, CR LF and a CR
// alone each end a line, as the editors of either system save them. A line that is no valid
// UTF-8 is read as Windows-1251, as the program reads such a line, and marked so. A byte-order
// mark inside the text (two files joined, or a mark written twice) is a character no one sees:
// it is taken out wherever it stands, and its line marked.
std::vector<NumberedLine> SplitImportLines(std::string_view text);

// The notes, each at the first line it is about, for the lines that were read as Windows-1251
// and for the byte-order marks taken out inside the text.
void NoteLinesNotInUtf8(const std::vector<NumberedLine>& lines, ImportResult& result);

// Puts together the notes of what was left out that say the same of several questions (the same
// words, whatever they quote): the first of them stays, at its line, with how many more questions
// it is said of and the lines of the first few. A reader calls it once its notes are in order.
void GroupRepeatedNotes(ImportResult& result);

// True for a line of blanks only (spaces, tabs, or nothing).
bool IsBlankLine(std::string_view line);

// The text with each run of blanks and line breaks made one space, and none at the two ends.
std::string CollapseBlanks(std::string_view text);

// The text quoted for a note, shortened to its first 40 characters with "…" after them.
std::string QuoteForNote(const std::string& text);

}
