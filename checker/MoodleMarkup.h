// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The text formats of a Moodle question (HTML, Moodle's own, Markdown) reduced to the plain text
// that the program shows, as a student would read the question in Moodle.
namespace checker {

// The text with every character reference decoded: each of HTML's named references (the full
// table, with the old names that may stand without ";") and the numeric ones, decimal and
// hexadecimal. A number that names no character gives U+FFFD, and a reference that is none
// stays as written.
std::string DecodeEntities(std::string_view text);

// What reducing a text found in it.
struct ReducedText {
    std::string text;     // without its markup, references decoded; blanks not yet collapsed
    bool markup = false;  // a tag or a reference was taken out, or Markdown's marks
    bool picture = false; // an <img> or a file of Moodle's own (@@PLUGINFILE@@) stood in it
};

// HTML reduced to its text: a tag that breaks the line (a paragraph, a line break, a list item,
// a cell) leaves a blank, an inline tag (bold, code, a link...) leaves nothing, comments and the
// contents of scripts and styles go, and the references are decoded after the tags are gone.
ReducedText ReduceHtml(std::string_view text);

// Markdown reduced to its text: emphasis, code marks, headings, quotes and list marks go, a link
// leaves its words and a picture its description, a backslash before a mark leaves the mark; HTML
// in it is then reduced as HTML is.
ReducedText ReduceMarkdown(std::string_view text);

// True for a text that shows a picture: an <img> tag or a file of Moodle's own.
bool HasPicture(std::string_view text);

}
