// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the clean copy of a question file mends: only what a teacher plainly meant and the
// program would read otherwise. Nothing else of the file changes.
namespace checker {

struct Mend {
    int line = 0; // of the file as it was, counted from 1
    std::string text; // Russian, one line: what was changed
};

// Mends the lines of a question file (UTF-8, as written) in place and gives each mend with its
// line, in the order of the lines:
// - empty lines between the questions go, when every run of lines between them is whole blocks
//   of four (the natural way to write, which the program reads as shifted questions);
// - a question line that begins with a letter gets "?" in front, which the program drops in the
//   letter's place;
// - blanks between a marker and the text go ("+ 8 раз", "? Сколько");
// - a dash that Word puts for "-" (– or —) at the start of an option becomes "-".
std::vector<Mend> MendQuestionLines(std::vector<std::string>& lines);

}
