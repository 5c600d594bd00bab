// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/ClassListCheck.h"

#include "platform/FileSystem.h"
#include "platform/Plural.h"
#include "quiz/JournalRecord.h"
#include "quiz/Names.h"

namespace checker {

namespace {

using Kind = quiz::ClassListProblem::Kind;

// Builds the Russian text of one diagnostic from the problem's kind. Every kind except an empty
// line and a duplicate ends with the same note that the line will be missing from the program's
// list. The three length kinds name their limit with the counted word form, for example "класс
// длиннее 5 знаков".
std::string ProblemText(const quiz::ClassListProblem& problem)
{
    const std::string skipped = ": в списке программы этой строки не будет";
    switch (problem.kind) {
    case Kind::EmptyLine:
        return "пустая строка: программа её пропускает; в списке каждая строка — один ученик";
    case Kind::NoSeparator:
        return "в строке нет «;» между классом и фамилией с именем (пишите «9А; Иванов Иван»)" + skipped;
    case Kind::EmptyClass:
        return "перед «;» не указан класс (пишите «9А; Иванов Иван»)" + skipped;
    case Kind::EmptyName:
        return "после «;» не указаны фамилия и имя (пишите «9А; Иванов Иван»)" + skipped;
    case Kind::ControlCharacter:
        return "в строке есть управляющий знак (например, табуляция)" + skipped;
    case Kind::ClassTooLong:
        return "класс длиннее " + platform::RussianCount(static_cast<long long>(quiz::kRecordClassLength), "знака", "знаков", "знаков")
            + skipped;
    case Kind::NameTooShort:
        return "фамилия и имя короче " + platform::RussianCount(static_cast<long long>(quiz::kShortestStudentName), "знака", "знаков", "знаков")
            + skipped;
    case Kind::NameTooLong:
        return "фамилия и имя длиннее " + platform::RussianCount(static_cast<long long>(quiz::kRecordNameLength), "знака", "знаков", "знаков")
            + skipped;
    case Kind::Duplicate:
        return "ученик «" + quiz::VisibleText(problem.name) + "» класса " + quiz::VisibleText(problem.className)
            + " уже есть в строке " + std::to_string(problem.firstLine)
            + " (большие и малые буквы, ё и е, пробелы не различаются); программа оставит только первую строку";
    }
    // Reached only for a kind value the switch does not list; it still gives a general text with
    // the same note about the missing line.
    return "строка не подходит" + skipped;
}

std::string BaseName(const std::string& path)
{
    // The base name is what follows the last folder separator. A path with no separator is its own
    // base name, and a path ending in a separator gives an empty one: "tests/list.txt" gives
    // "list.txt".
    const std::size_t slash = path.find_last_of(platform::kFolderSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}

bool IsClassListName(const std::string& path)
{
    return BaseName(path) == kClassListFileName;
}

std::string ClassListBeside(const std::string& questionFile)
{
    // Cuts the base name off the end, keeping the folder prefix with its separator, then appends
    // the list's name. "tests/t.txt" gives "tests/" followed by the list's name, and a bare
    // "t.txt" gives the list's name alone.
    return questionFile.substr(0, questionFile.size() - BaseName(questionFile).size()) + kClassListFileName;
}

std::vector<Diagnostic> CheckClassList(const quiz::ClassList& list)
{
    std::vector<Diagnostic> diagnostics;
    // An empty line loses nobody, so it is only a warning; every other fault leaves a student out
    // of the list or in it twice.
    for (const quiz::ClassListProblem& problem : list.problems)
        diagnostics.push_back(DiagnosticAt(problem.line,
            problem.kind == Kind::EmptyLine ? Severity::Warning : Severity::Error, ProblemText(problem)));
    if (list.StudentCount() == 0)
        diagnostics.push_back(DiagnosticAt(0, Severity::Error,
            "в списке нет ни одного ученика: программа спросит фамилию, имя и класс без списка"));
    // Sorting keeps the order of problems within one line, so the order in which the reader
    // reported them survives.
    return Sorted(std::move(diagnostics));
}

std::string ClassListSummaryLine(const std::string& file, const quiz::ClassList& list, int errors, int warnings)
{
    // Both counts come from the parsed list, so they give what the name dialog will offer, not how
    // many lines the file has.
    const long long students = static_cast<long long>(list.StudentCount());
    const long long classes = static_cast<long long>(list.classes.size());
    std::string line = "Список " + file + ": " + platform::RussianCount(classes, "класс", "класса", "классов") + ", "
        + platform::RussianCount(students, "ученик", "ученика", "учеников");
    // Warnings are named only when there are any, so a list with no errors and no warnings reads
    // "...; ошибок нет."
    const std::string warned = warnings > 0
        ? platform::RussianCount(warnings, "предупреждение", "предупреждения", "предупреждений")
        : std::string();
    if (errors == 0)
        return line + "; ошибок нет" + (warned.empty() ? "" : ", " + warned) + ".";
    // The closing request agrees with the count: "Исправьте её" for exactly one error, "Исправьте
    // их" for more.
    return line + "; " + platform::RussianCount(errors, "ошибка", "ошибки", "ошибок") + (warned.empty() ? "" : ", " + warned)
        + (errors == 1 ? ". Исправьте её" : ". Исправьте их") + ": строки с ошибками программа пропускает.";
}

}
