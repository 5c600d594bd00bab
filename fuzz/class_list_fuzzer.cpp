// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as the lines of the teacher's class list, to the list's reader, to the
// checker's check of it and to the drop-down list's matching. Nothing may crash; every line is a
// student or a fault at its number, every student one the name dialog takes and finds again, and
// every diagnostic one line of UTF-8.

#include "checker/ClassListCheck.h"
#include "platform/ComboBox.h"
#include "platform/Encoding.h"
#include "platform/Utf8.h"
#include "quiz/ClassList.h"
#include "quiz/JournalRecord.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // The lines as the text-file input gives them: ended by LF, without CR, each decoded alone.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            lines.push_back(platform::DecodeLine(line));
            line.clear();
        } else if (text[at] != '\r') {
            line += text[at];
        }
    }
    if (!line.empty())
        lines.push_back(platform::DecodeLine(line));

    const quiz::ClassList list = quiz::ClassListOfLines(lines);
    if (list.lines != static_cast<int>(lines.size()))
        std::abort();
    int previous = 0;
    for (const quiz::ClassListProblem& problem : list.problems) {
        if (problem.line <= previous || problem.line > list.lines)
            std::abort();
        if (problem.kind == quiz::ClassListProblem::Kind::Duplicate && (problem.firstLine < 1 || problem.firstLine >= problem.line))
            std::abort();
        previous = problem.line;
    }
    if (list.StudentCount() + list.problems.size() != lines.size())
        std::abort();
    for (const quiz::ListedClass& listed : list.classes) {
        if (listed.students.empty() || listed.name.empty() || platform::CharacterCount(listed.name) > quiz::kRecordClassLength)
            std::abort();
        if (list.FindClass(listed.name) != &listed)
            std::abort();
        for (const std::string& student : listed.students) {
            const std::size_t length = platform::CharacterCount(student);
            if (!platform::IsValidUtf8(student) || length < quiz::kShortestStudentName || length > quiz::kRecordNameLength)
                std::abort();
            const std::string* found = quiz::FindStudent(listed, student);
            if (!found || *found != student)
                std::abort();
            if (!platform::TComboBox::ItemMatches(student, student))
                std::abort();
        }
    }
    for (const checker::Diagnostic& diagnostic : checker::CheckClassList(list)) {
        if (!platform::IsValidUtf8(diagnostic.text) || diagnostic.text.find('\n') != std::string::npos
            || diagnostic.line < 0 || diagnostic.line > list.lines)
            std::abort();
    }
    return 0;
}
