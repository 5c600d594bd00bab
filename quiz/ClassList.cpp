// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/ClassList.h"

#include "platform/Encoding.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"
#include "quiz/JournalRecord.h"
#include "quiz/Names.h"

#include <map>
#include <utility>

namespace quiz {

namespace {

// Matched as a whole two-byte unit, so trimming never cuts one of its bytes off and leaves half a
// character behind.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

std::string_view Trimmed(std::string_view text)
{
    // Passes repeat until one removes nothing, because a single pass takes at most one of each
    // kind from each end; for "\t a " the first pass takes the end space and the tab, the second
    // the leading space, the third finds nothing and "a" is left.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view space : { std::string_view(" "), std::string_view("\t"), kNoBreakSpace }) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return text;
}

bool IsPlainText(std::string_view text)
{
    // Bad UTF-8 is refused before the character walk, so ControlCharacterAt only ever looks into
    // well-formed text.
    if (!platform::IsValidUtf8(text))
        return false;
    char32_t character = 0;
    // Every byte position is tried and a nonzero answer at any of them refuses the text; a tab
    // inside the value therefore refuses it, though Trimmed has already removed tabs at its ends.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (platform::ControlCharacterAt(text, i, character) != 0)
            return false;
    }
    return true;
}

}

std::size_t ClassList::StudentCount() const
{
    // Only accepted lines ever became students, so this can be less than `lines` when problems
    // were found.
    std::size_t count = 0;
    for (const ListedClass& listed : classes)
        count += listed.students.size();
    return count;
}

const ListedClass* ClassList::FindClass(std::string_view typed) const
{
    // The typed text is keyed once and each class is keyed again on every call; the first class in
    // list order whose key matches is returned.
    const std::string key = ClassKey(typed);
    for (const ListedClass& listed : classes) {
        if (ClassKey(listed.name) == key)
            return &listed;
    }
    return nullptr;
}

const std::string* FindStudent(const ListedClass& listed, std::string_view typed)
{
    const std::string key = NameKey(typed);
    // An empty key matches nobody, rather than the first student whose key might also be empty.
    if (key.empty())
        return nullptr;
    for (const std::string& student : listed.students) {
        if (NameKey(student) == key)
            return &student;
    }
    return nullptr;
}

bool SplitClassListLine(std::string_view line, std::string& className, std::string& name)
{
    // Only the first ';' splits, so later ones stay in the name: "7a;Ivanov;Petr" gives the class
    // "7a" and the name "Ivanov;Petr".
    const std::size_t separator = line.find(';');
    if (separator == std::string_view::npos)
        return false;
    className = Trimmed(line.substr(0, separator));
    name = Trimmed(line.substr(separator + 1));
    return true;
}

ClassList ClassListOfLines(const std::vector<std::string>& lines)
{
    ClassList list;
    // Every line counts here, the empty and faulty ones too.
    list.lines = static_cast<int>(lines.size());
    // Where each class stands in the list, and the line that gave each student, by their keys.
    std::map<std::string, std::size_t> classIndex;
    // Keyed by the pair of class key and name key, so one name in two classes is no duplicate.
    std::map<std::pair<std::string, std::string>, int> firstLines;
    std::string className;
    std::string name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Only a duplicate needs firstLine and the spellings; every other fault leaves them empty.
        auto problem = [&](ClassListProblem::Kind kind, int firstLine = 0) {
            list.problems.push_back({ number, kind, firstLine, {}, {} });
        };
        const std::string& line = lines[i];
        // The checks run in a fixed order and a line is noted for the first fault it has only.
        if (Trimmed(line).empty()) {
            problem(ClassListProblem::Kind::EmptyLine);
            continue;
        }
        if (!SplitClassListLine(line, className, name)) {
            problem(ClassListProblem::Kind::NoSeparator);
            continue;
        }
        // A class or a name of nothing but characters that take no room is as good as none.
        if (className.empty() || ClassKey(className).empty()) {
            problem(ClassListProblem::Kind::EmptyClass);
            continue;
        }
        if (name.empty() || NameKey(name).empty()) {
            problem(ClassListProblem::Kind::EmptyName);
            continue;
        }
        if (!IsPlainText(className) || !IsPlainText(name)) {
            problem(ClassListProblem::Kind::ControlCharacter);
            continue;
        }
        // Characters are counted, not bytes, so a two-byte Cyrillic letter counts once against the
        // limit.
        if (platform::CharacterCount(className) > kRecordClassLength) {
            problem(ClassListProblem::Kind::ClassTooLong);
            continue;
        }
        const std::size_t nameLength = platform::CharacterCount(name);
        // A one-letter name such as "A" gives NameTooShort.
        if (nameLength < kShortestStudentName) {
            problem(ClassListProblem::Kind::NameTooShort);
            continue;
        }
        if (nameLength > kRecordNameLength) {
            problem(ClassListProblem::Kind::NameTooLong);
            continue;
        }
        std::string classKey = ClassKey(className);
        // try_emplace keeps the first line's number, so a third copy of a student also points back
        // to the first line.
        auto [first, isNew] = firstLines.try_emplace({ classKey, NameKey(name) }, number);
        if (!isNew) {
            list.problems.push_back({ number, ClassListProblem::Kind::Duplicate, first->second, className, name });
            continue;
        }
        // The index is the class's position before it is appended; the class keeps the spelling of
        // the line that introduced it.
        auto [where, newClass] = classIndex.try_emplace(std::move(classKey), list.classes.size());
        if (newClass)
            list.classes.push_back({ className, {} });
        list.classes[where->second].students.push_back(name);
    }
    return list;
}

int ReadClassList(const std::string& path, ClassList& list)
{
    // Cleared first, so every failing return below leaves the list empty.
    list = {};
    platform::TextFile file;
    platform::AssignFile(file, path);
    platform::Reset(file);
    if (const int code = platform::IOResult())
        return code;
    std::vector<std::string> lines;
    std::string line;
    int code = 0;
    // Eof and ReadLn each set the pending code on a read error; the first one ends the reading.
    while (code == 0 && !platform::Eof(file)) {
        code = platform::IOResult();
        if (code != 0)
            break;
        platform::ReadLn(file, line);
        code = platform::IOResult();
        // A line is kept even after a failed ReadLn, but the nonzero code then discards all lines
        // unparsed.
        lines.push_back(line);
    }
    // Picks up a code left pending after the last read of the loop.
    if (code == 0)
        code = platform::IOResult();
    platform::CloseFile(file);
    // The close's own code is read and dropped, so a failed close never turns a complete read into
    // a failure.
    platform::IOResult();
    if (code != 0)
        return code;
    // Parsing starts only once the file is closed and every line has been read.
    list = ClassListOfLines(lines);
    return 0;
}

}
