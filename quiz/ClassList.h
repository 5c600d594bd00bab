// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiz {

// The teacher's list of classes and students (kClassListFileName, beside the question file): one
// student a line, «класс; фамилия и имя», the class before the first «;». The name dialog offers
// its classes and names; the teacher's checker reports what is wrong with its lines.

// What is wrong with one line of the list. A line at fault gives no student: the program leaves
// it out, and the checker names it with its number.
struct ClassListProblem {
    enum class Kind {
        EmptyLine,         // nothing but spaces
        NoSeparator,       // no «;» between the class and the name
        EmptyClass,        // nothing before the «;» (or only characters that take no room)
        EmptyName,         // nothing after the «;» (or only characters that take no room)
        ControlCharacter,  // a control character (a tab among them) in the class or the name
        ClassTooLong,      // a class of more than kRecordClassLength characters
        NameTooShort,      // a name of fewer than kShortestStudentName characters
        NameTooLong,       // a name of more than kRecordNameLength characters
        Duplicate,         // the same student as an earlier line (firstLine)
    };
    int line = 0;
    Kind kind = Kind::EmptyLine;
    // For a duplicate, the line that gave the student first, and the class and the name as this
    // line spells them.
    int firstLine = 0;
    std::string className;
    std::string name;
};

// A name must have at least two characters, as the name dialog asks of a typed one.
constexpr std::size_t kShortestStudentName = 2;

// One class of the list: its name as the first line of it spells it, and its students in the order
// of the file, each as the list spells it (trimmed).
struct ListedClass {
    std::string name;
    std::vector<std::string> students;
};

struct ClassList {
    // The classes in the order they first appear; two spellings of one class (ClassKey) are one.
    std::vector<ListedClass> classes;
    std::vector<ClassListProblem> problems;
    // The number of lines read, the last one included.
    int lines = 0;

    // The listed students, over all classes.
    std::size_t StudentCount() const;
    // The class that a typed text names (compared by ClassKey: case, spaces, ё and Latin
    // look-alikes aside), or null.
    const ListedClass* FindClass(std::string_view typed) const;
};

// The student of the class that a typed text names (compared by NameKey), as the list spells the
// name, or null.
const std::string* FindStudent(const ListedClass& listed, std::string_view typed);

// The class and the name of one line: the text before the first «;» and the text after it, each
// with spaces (plain, no-break and tabs) trimmed at both ends. False for a line without «;».
bool SplitClassListLine(std::string_view line, std::string& className, std::string& name);

// The list of lines already decoded to UTF-8, the first being line 1. A line at fault is noted in
// `problems` and left out; nothing in the lines can make it fail.
ClassList ClassListOfLines(const std::vector<std::string>& lines);

// Reads the list from the file at `path` with the platform's text-file input, which reads each
// line as UTF-8 or Windows-1251 (and a file with a UTF-16 mark as UTF-16), as it reads the
// question file. Returns 0, or the input/output code of the failure (2 for a missing file), with
// the list empty.
int ReadClassList(const std::string& path, ClassList& list);

}
