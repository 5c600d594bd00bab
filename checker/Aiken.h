// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/QuestionBlock.h"

#include <string>
#include <string_view>
#include <vector>

// Moodle's Aiken text format, read into question blocks and written from them.
namespace checker {

// Reads an Aiken file (UTF-8; a byte-order mark at its start is skipped, one inside is dropped
// and noted) as Moodle's own import reads it: a question on one line, its options one to a line,
// each a Latin capital and "." or ")" (a blank after them is not needed), and then "ANSWER: X",
// of which the first letter names the right option; lines shorter than two bytes are passed
// over. Every question of exactly three options whose answer names one of them becomes a block;
// every other (another count of options, an answer naming no option, a question without its
// answer line, an option without a question, options or an answer labelled with Cyrillic
// look-alikes of the Latin letters, which Moodle reads as new questions) is skipped with its reason.
ImportResult ReadAiken(std::string_view text);

// Writes the blocks as Aiken: the question's line, "A. ", "B. ", "C. " before the options,
// "ANSWER: " with the right option's letter, and a blank line. What Moodle would not read back
// as written is an error: a block without a right option, an empty question or option, a
// question that Moodle would read as an option (a Latin capital and "." or ")", blank or not)
// or as the answer line, and a question of one byte, which Moodle passes over. Blanks at the ends
// of a text, which are lost, are noted.
ExportResult WriteAiken(const std::vector<QuestionBlock>& blocks);

}
