// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/QuestionBlock.h"

#include <string>
#include <string_view>
#include <vector>

// Moodle's GIFT text format, read into question blocks and written from them.
namespace checker {

// Reads a GIFT file (UTF-8; a byte-order mark at its start is skipped, one inside is dropped and
// noted) as Moodle's own import reads it. Questions are separated by blank lines; lines that begin
// with "//" are comments. Every multiple-choice question with exactly one right answer ("=") and
// two wrong ones ("~") becomes a block; its "::name::", its feedback ("#...", "####...") and
// neutral weights ("%100%", "%0%", read after "~" only, as Moodle reads them) are left out and
// noted. The question's "[format]" sets the format of its text and of every answer that has no
// "[format]" of its own: HTML and Moodle's format are reduced to their text (tags gone, an inline
// one leaving no blank, every character reference decoded), Markdown to its words, plain text
// is kept as written; what was taken out and a picture the student will not see are noted once
// per question. Every other question (true/false, short answer, matching, numerical, essay, a
// description, a category, other counts of options, several right answers, partial weights) is
// skipped with its reason. The escapes \~ \= \# \{ \} \: and \\ give the character itself, and \n
// a line break, which a question file cannot hold and so becomes a space. A question whose
// answers stand inside its text is a "missing word" question: the gap becomes "_____". Notes
// that say the same of many questions are one note with their count.
ImportResult ReadGift(std::string_view text);

// Writes the blocks as GIFT for Moodle's import: each question as "[plain]text{", without a name
// (Moodle names a question by its text), the right option after "=" and the others after "~" on
// lines of their own, "}", and a blank line. Every character that Moodle's GIFT reader takes as
// special (~ = # { } : and the backslash itself) is escaped with a backslash; an option that
// begins with a format's name ("[html]...") gets "[plain]" before it, and a wrong option that
// begins as a weight gets "%0%", so that Moodle shows both as written. A block without a right
// option, an empty question or an empty option is an error; blanks at the ends of a text, which
// Moodle drops, are noted.
ExportResult WriteGift(const std::vector<QuestionBlock>& blocks);

}
