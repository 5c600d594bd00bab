// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/Report.h"
#include "checker/Rules.h"
#include "quiz/Question.h"

#include <array>
#include <string>
#include <vector>

class TForm2;

// The checker's part that needs the course window: the questions as the test reads them, each put
// on the window's test page, and the measure of what fits there, taken by the controls themselves.
namespace checker {

// Reads the fifteen questions of a test from the file named `path` as the test reads them, with a
// test session of the checker's own. Returns 0 or the reader's input/output error code.
int ReadShownQuestions(const std::string& path, std::vector<quiz::Question>& questions);

// Puts question `number` (1 to 15) on the course window's test page as the test shows it, with
// the right option selected (none when the question has no right option).
void ShowOnTestPage(TForm2& form, const quiz::Question& question, int number);

// The checks of what fits: each question in the course window's question label and each option
// beside its radio button, measured by the controls themselves. Only lines the file has are
// judged.
std::vector<Diagnostic> CheckFit(TForm2& form, const FileLines& file, const std::vector<quiz::Question>& questions);

// The questions as the test reads them from the lines of a file: the first character of each line
// dropped, the last option marked "+" the right one.
std::vector<quiz::Question> ShownQuestionsOf(const FileLines& file);

// Every diagnostic of the lines, the rules' and the measure's, sorted by line. A blank line that
// has been added by mistake shifts every block after it, and most of what follows from it is only
// the shift: unless `all` is asked for, such a line is reported with one more line for the shift,
// and then the file is checked as it reads once the blank line is deleted. A blank line is taken
// for an added one only when deleting it leaves fewer diagnostics than it takes away.
std::vector<Diagnostic> CheckFile(TForm2& form, const FileLines& file, const std::vector<quiz::Question>& questions, bool all);

}
