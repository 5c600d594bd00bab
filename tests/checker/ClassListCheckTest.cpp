// SPDX-License-Identifier: GPL-3.0-or-later
// The real build/pascal-loops-check on the teacher's class list: named on the command line, and
// lying beside the question file it checks. Each fault of a line is an error at its line, in
// Russian, and the summary counts the classes and students the name dialog will offer.

#include "tests/support/CheckerSupport.h"
#include "tests/support/QuestionFileFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace tests;

namespace {

const std::string kList = "Ученики.txt";

struct ExpectedLine {
    int line;
    const char* text;
    const char* severity = "ошибка";
};

class ClassListCheck : public testing::Test {
protected:
    ScratchFolder folder;

    void ExpectReport(const CheckerRun& run, const std::string& file, const std::vector<ExpectedLine>& expected)
    {
        std::vector<Printed> listed;
        for (const std::string& line : run.outLines) {
            Printed printed;
            if (Parse(line, printed) && printed.file == file)
                listed.push_back(printed);
        }
        ASSERT_EQ(listed.size(), expected.size()) << run.out;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(listed[i].line, expected[i].line) << run.out;
            EXPECT_EQ(listed[i].severity, expected[i].severity) << run.out;
            EXPECT_EQ(listed[i].text, expected[i].text) << run.out;
        }
    }
};

}

// Every fault of a line, each at its line, in the order of the file; an empty line is a warning.
TEST_F(ClassListCheck, EachFaultOfALineIsAnErrorAtItsLine)
{
    folder.Write(kList,
        "9А; Иванов Иван\n"
        "\n"
        "9а; иванов  ИВАН\n"
        "9Б Петров Пётр\n"
        "; Сидоров Олег\n"
        "9Б;   \n"
        "9Б; Сёмина Ольга\n"
        "9 Б; Семина ольга\n"
        "9Б; Я\n");
    const CheckerRun run = RunChecker({ kList }, folder.Path());
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    ExpectReport(run, kList,
        {
            { 2, "пустая строка: программа её пропускает; в списке каждая строка — один ученик", "предупреждение" },
            { 3, "ученик «иванов  ИВАН» класса 9а уже есть в строке 1 (большие и малые буквы, ё и е, пробелы не "
                 "различаются); программа оставит только первую строку" },
            { 4, "в строке нет «;» между классом и фамилией с именем (пишите «9А; Иванов Иван»): в списке программы "
                 "этой строки не будет" },
            { 5, "перед «;» не указан класс (пишите «9А; Иванов Иван»): в списке программы этой строки не будет" },
            { 6, "после «;» не указаны фамилия и имя (пишите «9А; Иванов Иван»): в списке программы этой строки не будет" },
            { 8, "ученик «Семина ольга» класса 9 Б уже есть в строке 7 (большие и малые буквы, ё и е, пробелы не "
                 "различаются); программа оставит только первую строку" },
            { 9, "фамилия и имя короче 2 знаков: в списке программы этой строки не будет" },
        });
    ASSERT_FALSE(run.outLines.empty());
    EXPECT_EQ(run.outLines.back(),
        "Список Ученики.txt: 2 класса, 2 ученика; 6 ошибок, 1 предупреждение. Исправьте их: строки с ошибками программа "
        "пропускает.");
}

// An empty line, the last one among them, leaves nobody out: a warning at its line, and the list
// is ready (status 0).
TEST_F(ClassListCheck, AnEmptyLineIsOnlyAWarning)
{
    folder.Write(kList, "9А; Иванов Иван\r\n9А; Петрова Мария\r\n\r\n");
    const CheckerRun run = RunChecker({ kList }, folder.Path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ExpectReport(run, kList,
        { { 3, "пустая строка: программа её пропускает; в списке каждая строка — один ученик", "предупреждение" } });
    ASSERT_FALSE(run.outLines.empty());
    EXPECT_EQ(run.outLines.back(), "Список Ученики.txt: 1 класс, 2 ученика; ошибок нет, 1 предупреждение.");
}

// The summary's counts take their Russian forms, and a sound list in Windows-1251 with CR LF is
// read as the program reads it.
TEST_F(ClassListCheck, ASoundListIsCountedInItsClassesAndStudents)
{
    const struct {
        std::string bytes;
        const char* summary;
    } cases[] = {
        { "9\xC0; \xC8\xE2\xE0\xED\xEE\xE2 \xC8\xE2\xE0\xED\r\n", "Список Ученики.txt: 1 класс, 1 ученик; ошибок нет." },
        { "\xEF\xBB\xBF" "9А; Иванов Иван\n9Б; Петров Пётр\n10А; Орлов Олег\n10А; Смирнова Анна\n10А; Сёмина Ольга\n",
            "Список Ученики.txt: 3 класса, 5 учеников; ошибок нет." },
    };
    for (const auto& c : cases) {
        folder.Write(kList, c.bytes);
        const CheckerRun run = RunChecker({ kList }, folder.Path());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.outLines, std::vector<std::string> { c.summary });
    }
}

// A list that names nobody is an error of the whole file; a list that cannot be read alone is
// a failure of the check (status 2), as a question file's is.
TEST_F(ClassListCheck, AnEmptyListIsAnErrorAndAMissingOneCannotBeChecked)
{
    folder.Write(kList, "");
    const CheckerRun empty = RunChecker({ kList }, folder.Path());
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.outLines,
        (std::vector<std::string> {
            "Ученики.txt: ошибка: в списке нет ни одного ученика: программа спросит фамилию, имя и класс без списка",
            "Список Ученики.txt: 0 классов, 0 учеников; 1 ошибка. Исправьте её: строки с ошибками программа пропускает.",
        }));
    const CheckerRun missing = RunChecker({ "нет/Ученики.txt" }, folder.Path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.outLines.empty()) << missing.out;
    EXPECT_NE(missing.err.find("нет/Ученики.txt"), std::string::npos) << missing.err;
}

// Beside the question file, the list is checked with it: its errors make the status 1 even for a
// question file ready for the test, and a list that cannot be read is said as an error of its own.
TEST_F(ClassListCheck, TheListBesideTheQuestionFileIsCheckedWithIt)
{
    folder.Write("Zyx_vopr.txt", SampleBytes());
    const CheckerRun alone = RunChecker({}, folder.Path());
    EXPECT_EQ(alone.status, 0) << alone.out;
    EXPECT_EQ(alone.out.find("Ученики"), std::string::npos) << "without a list nothing is said of one";

    folder.Write(kList, "9А; Иванов Иван\n9А Петров Пётр\n");
    const CheckerRun faulty = RunChecker({ "Zyx_vopr.txt" }, folder.Path());
    EXPECT_EQ(faulty.status, 1) << faulty.out;
    ExpectReport(faulty, kList,
        { { 2, "в строке нет «;» между классом и фамилией с именем (пишите «9А; Иванов Иван»): в списке программы "
               "этой строки не будет" } });
    ASSERT_FALSE(faulty.outLines.empty());
    EXPECT_EQ(faulty.outLines.back(),
        "Список Ученики.txt: 1 класс, 1 ученик; 1 ошибка. Исправьте её: строки с ошибками программа пропускает.");

    ::remove((folder.Path() + "/" + kList).c_str());
    ASSERT_EQ(::mkdir((folder.Path() + "/" + kList).c_str(), 0755), 0);
    const CheckerRun unreadable = RunChecker({}, folder.Path());
    EXPECT_EQ(unreadable.status, 1) << unreadable.out;
    bool said = false;
    for (const std::string& line : unreadable.outLines)
        said = said || (line.starts_with("Ученики.txt: ошибка: ") && line.ends_with(": программа спросит фамилию, имя и класс без списка"));
    EXPECT_TRUE(said) << unreadable.out;
}
