// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/Report.h"
#include "quiz/ClassList.h"
#include "quiz/Test.h"

#include <string>
#include <vector>

// The check of the teacher's class list (quiz::kClassListFileName): each line «класс; фамилия и
// имя», and what the program makes of a line that is not. The list is read by the program's own
// reader, so the check says what the name dialog will offer.
namespace checker {

using quiz::kClassListFileName;

// Whether the file is named as the class list is (its last part, in any folder).
bool IsClassListName(const std::string& path);
// The class list's path in the folder of a question file.
std::string ClassListBeside(const std::string& questionFile);

// One error for each line the program leaves out of the list, at its line (a warning for an empty
// line, which leaves nobody out), and one for the whole file (line 0) when the list names no
// student, so that the dialog asks without it.
std::vector<Diagnostic> CheckClassList(const quiz::ClassList& list);

// The line after the diagnostics of the list: how many classes and students the dialog offers,
// and how many errors and warnings were found.
std::string ClassListSummaryLine(const std::string& file, const quiz::ClassList& list, int errors, int warnings);

}
