// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/QuestionBlock.h"

#include <string>
#include <string_view>
#include <vector>

// Moodle's GIFT text format, read into question blocks and written from them.
namespace checker {

// Reads a GIFT file (UTF-8; a byte-order mark at its start is skipped). Questions are separated
// by blank lines; lines that begin with "//" are comments. Every multiple-choice question with
// exactly one right answer ("=") and two wrong ones ("~") becomes a block; its "::name::", its
// "[format]", its feedback ("#...", "####...") and neutral weights ("%100%", "%0%") are left out
// and noted, and HTML tags of a question in the HTML or Moodle format are removed and noted.
// Every other question (true/false, short answer, matching, numerical, essay, a description,
// a category, other counts of options, several right answers, partial weights) is skipped with
// its reason. The escapes \~ \= \# \{ \} \: and \\ give the character itself, and \n a line
// break, which a question file cannot hold and so becomes a space. A question whose answers
// stand inside its text is a "missing word" question: the gap becomes "_____".
ImportResult ReadGift(std::string_view text);

// Writes the blocks as GIFT for Moodle's import: each question as "[plain]text{", without a name
// (Moodle names a question by its text),
// the right option after "=" and the others after "~" on lines of their own, "}", and a blank
// line. Every character that Moodle's GIFT reader takes as special (~ = # { } : and the backslash
// itself) is escaped with a backslash. A block without a right option, an empty question or an
// empty option is an error; blanks at the ends of a text, which Moodle drops, are noted.
ExportResult WriteGift(const std::vector<QuestionBlock>& blocks);

}
