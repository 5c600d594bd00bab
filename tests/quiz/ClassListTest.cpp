// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextFile.h"
#include "quiz/ClassList.h"
#include "quiz/Test.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tests;
using Kind = quiz::ClassListProblem::Kind;

namespace {

// One problem the reader is expected to report: the line it names, counted from 1, its kind, and
// firstLine, which for a Duplicate is the line of the entry it repeats; the default 0 lets cases
// that are not duplicates give just line and kind.
struct ExpectedProblem {
    int line;
    Kind kind;
    int firstLine = 0;
};

// One file to read: a label for SCOPED_TRACE, the raw bytes written to disk unchanged, and the
// expected classes and problems, both compared in order.
struct ClassListCase {
    const char* what;
    std::string bytes;
    // Each class as «класс: имя|имя|...», in the order of the list.
    std::vector<std::string> classes;
    std::vector<ExpectedProblem> problems;
};

// Renders each class as one string so a whole list compares with EXPECT_EQ: the first student
// follows a space and each later one a "|". For example, class 9А with two students gives "9А:
// Иванов Иван|Петрова Анна", and a class with no students gives just "9А:".
std::vector<std::string> Shown(const quiz::ClassList& list)
{
    std::vector<std::string> shown;
    for (const quiz::ListedClass& listed : list.classes) {
        std::string line = listed.name + ":";
        for (std::size_t i = 0; i < listed.students.size(); ++i)
            line += (i ? "|" : " ") + listed.students[i];
        shown.push_back(line);
    }
    return shown;
}

// Gives each test a fresh temporary folder and removes it with everything in it afterwards, so no
// case sees another test's files.
class ClassListFile : public ::testing::Test {
protected:
    void SetUp() override { m_folder = MakeTemporaryFolder(TemporaryBase(), "class-list-"); }
    void TearDown() override { std::filesystem::remove_all(PathOf(m_folder)); }

    // Always writes under kClassListFileName, so each case overwrites the one before. Binary mode
    // keeps CR, NUL and BOM bytes exactly as given. The unnamed stream is closed at the end of its
    // statement, so the bytes are on disk before the path is returned and read.
    std::string Write(const std::string& bytes)
    {
        const std::string path = m_folder + "/" + quiz::kClassListFileName;
        std::ofstream(PathOf(path), std::ios::binary) << bytes;
        return path;
    }

    std::string m_folder;
};

}

// Each file is read from disk as the program reads it: its encoding, its line ends, its mark, and
// what each fault of a line does (the line is left out and named with its number).
TEST_F(ClassListFile, ReadsEachFileIntoItsClassesAndNamesTheLinesAtFault)
{
    // The UTF-16 and NUL cases pass an explicit length, 18 and 6, because their embedded zero
    // bytes would end a C string early. The length cases mark the bounds: a 21-character class is
    // too long, a 101-character name is too long while one of exactly 100 is listed, and a
    // one-letter name is too short. A Duplicate's firstLine points at the first spelling, which is
    // the one kept. The same name in 9Б is no duplicate because duplicates are counted within a
    // class.
    const ClassListCase cases[] = {
        { "UTF-8 with LF", "9А; Иванов Иван\n9А; Петрова Анна\n9Б; Сидоров Пётр\n",
            { "9А: Иванов Иван|Петрова Анна", "9Б: Сидоров Пётр" }, {} },
        { "UTF-8 with its mark and CR LF", "\xEF\xBB\xBF" "9А;Иванов Иван\r\n9Б;Сидоров Пётр\r\n",
            { "9А: Иванов Иван", "9Б: Сидоров Пётр" }, {} },
        { "Windows-1251", "9\xC0; \xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED\r\n",
            { "9А: Иванов Иван" }, {} },
        { "UTF-16 with its mark", std::string("\xFF\xFE" "9\0\x10\x04;\0 \0\x18\x04\x32\x04\x30\x04\n\0", 18),
            { "9А: Ива" }, {} },
        { "the last line without its line end", "9А; Иванов Иван\n9А; Петрова Анна",
            { "9А: Иванов Иван|Петрова Анна" }, {} },
        { "classes in the order they first appear, spellings of one class merged",
            "10Б; Орлов Олег\n9А; Иванов Иван\n10 б; Смирнова Ольга\n9A; Петрова Анна\n",
            { "10Б: Орлов Олег|Смирнова Ольга", "9А: Иванов Иван|Петрова Анна" }, {} },
        { "spaces, tabs and no-break spaces trimmed, the name kept as spelt",
            "\t9А \xC2\xA0;  Иванов  Иван \t\n", { "9А: Иванов  Иван" }, {} },
        { "a second «;» belongs to the name", "9А; Иванов; Иван\n", { "9А: Иванов; Иван" }, {} },
        { "empty lines, in the middle and at the end", "9А; Иванов Иван\n\n   \n9А; Петрова Анна\n\n",
            { "9А: Иванов Иван|Петрова Анна" },
            { { 2, Kind::EmptyLine }, { 3, Kind::EmptyLine }, { 5, Kind::EmptyLine } } },
        { "a line without «;»", "9А Иванов Иван\n9А; Петрова Анна\n", { "9А: Петрова Анна" },
            { { 1, Kind::NoSeparator } } },
        { "an empty class or name", "; Иванов Иван\n9А;  \n9А; Петрова Анна\n", { "9А: Петрова Анна" },
            { { 1, Kind::EmptyClass }, { 2, Kind::EmptyName } } },
        { "a class or a name of characters that take no room",
            "\xE2\x80\x8B; Иванов Иван\n9А; \xE2\x80\x8B\xE2\x80\x8B\n9А; Петрова Анна\n", { "9А: Петрова Анна" },
            { { 1, Kind::EmptyClass }, { 2, Kind::EmptyName } } },
        { "duplicates after case, ё, spaces and Latin look-alikes",
            "9А; Иванов Иван\n9а; иванов   иван\n9 А; Сёмин Олег\n9A; Семин олег\n9Б; Иванов Иван\n",
            { "9А: Иванов Иван|Сёмин Олег", "9Б: Иванов Иван" },
            { { 2, Kind::Duplicate, 1 }, { 4, Kind::Duplicate, 3 } } },
        { "a control character, too long a class, too short or long a name",
            "9А; Ива\x01нов\n" + std::string(21, 'A') + "; Иванов Иван\n9А; И\n9А; " + std::string(101, 'x')
                + "\n9А; " + std::string(100, 'x') + "\n",
            { "9А: " + std::string(100, 'x') },
            { { 1, Kind::ControlCharacter }, { 2, Kind::ClassTooLong }, { 3, Kind::NameTooShort },
                { 4, Kind::NameTooLong } } },
        { "an empty file", "", {}, {} },
        { "nothing but faults", "\nбез точки с запятой\n", {}, { { 1, Kind::EmptyLine }, { 2, Kind::NoSeparator } } },
        { "NUL bytes and binary", std::string("\0\xFF;\xFE\0\n", 6), {}, { { 1, Kind::ControlCharacter } } },
    };
    for (const ClassListCase& c : cases) {
        SCOPED_TRACE(c.what);
        quiz::ClassList list;
        // Faulty lines do not fail the read: it still returns 0 and reports them only through
        // list.problems.
        ASSERT_EQ(quiz::ReadClassList(Write(c.bytes), list), 0);
        EXPECT_EQ(Shown(list), c.classes);
        // Asserted before the loop so the problems are never indexed past what the reader
        // produced.
        ASSERT_EQ(list.problems.size(), c.problems.size());
        for (std::size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(list.problems[i].line, c.problems[i].line) << "problem " << i;
            EXPECT_EQ(list.problems[i].kind, c.problems[i].kind) << "problem " << i;
            EXPECT_EQ(list.problems[i].firstLine, c.problems[i].firstLine) << "problem " << i;
        }
    }
}

TEST_F(ClassListFile, AMissingFileOrAFolderIsAnInputOutputCodeAndAnEmptyList)
{
    // The list is filled beforehand so the test shows that a failed read empties it rather than
    // leaving stale classes.
    quiz::ClassList list;
    list.classes.push_back({ "9А", { "Иванов Иван" } });
    EXPECT_EQ(quiz::ReadClassList(m_folder + "/нет такого.txt", list), 2);
    EXPECT_TRUE(list.classes.empty());
    // Reading a folder is only required to fail with some nonzero code, not a particular one.
    EXPECT_NE(quiz::ReadClassList(m_folder, list), 0);
    EXPECT_TRUE(list.classes.empty());
    // After the failed reads IOResult gives 0, so ReadClassList leaves no error code for a later
    // IOResult call to pick up.
    EXPECT_EQ(platform::IOResult(), 0) << "no code is left pending";
}

// The dialog's tolerance: a typed class or name finds the list's own, whatever its case, its ё,
// its spaces; a name of another class is not found in this one.
TEST(ClassListLookUp, FindsTheListsOwnSpellingOfATypedClassAndName)
{
    // Builds the list from lines in the file's form, with no file on disk.
    const quiz::ClassList list = quiz::ClassListOfLines({ "9А; Сёмин Олег", "9Б; Иванов Иван" });
    ASSERT_EQ(list.StudentCount(), 2u);
    const struct {
        const char* className;
        const char* name;
        const char* found;  // null for none
    } cases[] = {
        { "9А", "Сёмин Олег", "Сёмин Олег" },
        { " 9 а ", "  семин   ОЛЕГ ", "Сёмин Олег" },
        { "9A", "Cёмин Олег", "Сёмин Олег" },  // a Latin A and a Latin C
        { "9А", "Иванов Иван", nullptr },
        { "9А", "Сёмин", nullptr },
        { "9А", "", nullptr },
        { "9В", "Сёмин Олег", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " / " + c.name);
        // The class is looked up first and the student only inside it. So a name that belongs to
        // another class, like Иванов Иван here, is not found, and an unknown class such as 9В
        // stops before FindStudent is called.
        const quiz::ListedClass* listed = list.FindClass(c.className);
        const std::string* found = listed ? quiz::FindStudent(*listed, c.name) : nullptr;
        if (c.found) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, c.found);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}
