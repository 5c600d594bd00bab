// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/QuestionBlock.h"

#include <string>
#include <string_view>
#include <vector>

// Moodle's Aiken text format, read into question blocks and written from them.
namespace checker {

// Reads an Aiken file (UTF-8; a byte-order mark at its start is skipped): a question on one
// line, its options one to a line, each a Latin capital, "." or ")", a space and the text, and
// then "ANSWER: X" naming the right option's letter; blank lines between questions. Every
// question of exactly three options whose answer names one of them becomes a block; every other
// (another count of options, an answer naming no option, a question without its answer line, an
// option without a question) is skipped with its reason.
ImportResult ReadAiken(std::string_view text);

// Writes the blocks as Aiken: the question's line, "A. ", "B. ", "C. " before the options,
// "ANSWER: " with the right option's letter, and a blank line. What Aiken cannot hold is an
// error: a block without a right option, an empty question or option, and a question that would
// read as an option or as the answer line. Blanks at the ends of a text, which are lost, are noted.
ExportResult WriteAiken(const std::vector<QuestionBlock>& blocks);

}
