// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's CSV as the real LibreOffice Calc reads it in a Russian setting: converted headless
// to a flat spreadsheet, whose cells are read back with their types.

#include "quiz/JournalRecord.h"
#include "platform/Sha256.h"
#include "results/Journal.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include <sys/stat.h>

using namespace platform;
using namespace quiz;

namespace {

struct Cell {
    std::string type;
    std::string formula;
    std::string text;
};

// The cells by row and column, from read-spreadsheet.py's lines.
std::map<std::pair<int, int>, Cell> Cells(const std::string& lines)
{
    std::map<std::pair<int, int>, Cell> cells;
    std::istringstream stream(lines);
    std::string line;
    while (std::getline(stream, line)) {
        std::vector<std::string> fields;
        std::size_t begin = 0;
        for (std::size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1)
            fields.push_back(line.substr(begin, tab - begin));
        fields.push_back(line.substr(begin));
        if (fields.size() == 5)
            cells[{ std::stoi(fields[0]), std::stoi(fields[1]) }] = { fields[2], fields[3], fields[4] };
    }
    return cells;
}

// A cell, or one whose text says it is missing.
Cell At(const std::map<std::pair<int, int>, Cell>& sheet, int row, int column)
{
    const auto found = sheet.find({ row, column });
    return found == sheet.end() ? Cell { "", "", "(no cell)" } : found->second;
}

}

TEST(Calc, LibreOfficeCalcReadsNamesAsTextAndTimesAsDates)
{
    ScratchFolder folder;
    ::mkdir((folder / "box").c_str(), 0755);
    std::string sha;
    ASSERT_EQ(Sha256OfFile(SampleQuestionFile(), sha), 0);
    // Sorted by class, then name: each name in its own row, in this order.
    const std::vector<std::pair<std::string, std::string>> names = {
        { "1А", "=HYPERLINK(\"http://a\";\"b\")" },
        { "1А", "Иванов; Иван \"Ваня\"" },
        { "1А", "Щукина Алёна" },
        { "1А", "@Ёж" },
        { "1А", "+79001234567" },
        { "1А", "-1" },
        { "1А", "Петров, Пётр и к°" },
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        JournalRecord record = SoundRecord(sha, SampleRight());
        record.className = names[i].first;
        record.name = names[i].second;
        WriteText(folder / ("box/r" + std::to_string(i) + ".txt"), FormatRecord(record));
    }
    const ProgramRun tool = RunProgram({ RESULTS_PATH, "--questions", SampleQuestionFile(), "--csv",
        folder / "journal.csv", folder / "box" });
    ASSERT_EQ(tool.status, 0) << tool.out << tool.err;
    const std::string csv = ReadText(folder / "journal.csv");
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");

    // Calc in a Russian setting, with a profile of its own, bounded in time, and the options of
    // its import dialog as they first stand: the separators ",", ";" and tab (44/59/9), the quote
    // '"' (34), UTF-8 (76), the first line 1, no column types, the language Russian (1049), quoted
    // fields not forced to text, and "detect special numbers" off.
    ::mkdir((folder / "profile").c_str(), 0700);
    ProgramOptions options;
    options.folder = folder.Path();
    options.timeoutSeconds = 240;
    options.environment = { "HOME=" + folder.Path(), "LANG=ru_RU.UTF-8", "LC_ALL=" };
    const ProgramRun calc = RunProgram({ "/usr/bin/timeout", "200", "/usr/bin/soffice", "--headless", "--norestore",
        "-env:UserInstallation=file://" + folder / "profile", "--infilter=CSV:44/59/9,34,76,1,,1049,false,false", "--convert-to", "fods",
        "--outdir", folder.Path(), folder / "journal.csv" }, options);
    ASSERT_TRUE(calc.ran) << calc.out << calc.err;
    ASSERT_EQ(calc.status, 0) << calc.out << calc.err;
    const ProgramRun cells = RunProgram({ "/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/results/read-spreadsheet.py",
        folder / "journal.fods" });
    ASSERT_EQ(cells.status, 0) << cells.err;
    const auto sheet = Cells(cells.out);

    EXPECT_EQ(sheet.at({ 1, 2 }).text, "Фамилия и имя");
    // The rows come in the tool's order; every typed name is there once, as text, never a formula.
    std::vector<std::string> expected;
    std::vector<std::string> read;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& typed = names[i].second;
        const bool neutralised = std::string("=+-@").find(typed[0]) != std::string::npos;
        expected.push_back(neutralised ? "'" + typed : typed);
        const int row = static_cast<int>(i) + 2;
        const Cell& name = sheet.at({ row, 2 });
        EXPECT_EQ(name.type, "string") << row << ": " << name.text;
        EXPECT_EQ(name.formula, "") << row << ": " << name.text;
        read.push_back(name.text);
        EXPECT_EQ(sheet.at({ row, 1 }).text, "1А");
        // The start and the end are dates with their time, as Calc reads "2026-12-17T14:20:05".
        EXPECT_EQ(sheet.at({ row, 3 }).type, "date") << sheet.at({ row, 3 }).text;
        EXPECT_EQ(sheet.at({ row, 4 }).type, "date") << sheet.at({ row, 4 }).text;
        EXPECT_EQ(sheet.at({ row, 7 }).type, "float");
        EXPECT_EQ(sheet.at({ row, 7 }).text, "11");
        EXPECT_EQ(sheet.at({ row, 8 }).text, "4");
        // The columns stay where they are: the last one is the file's name.
        EXPECT_EQ(sheet.at({ row, 16 }).text.substr(0, 1), "r") << row;
        EXPECT_EQ(sheet.count({ row, 18 }), 0u) << row;
    }
    std::sort(expected.begin(), expected.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, expected);
    EXPECT_EQ(sheet.count({ static_cast<int>(names.size()) + 2, 2 }), 0u);
}

TEST(Calc, TheGridOfAnswersKeepsOneColumnPerQuestionUnderTheDefaultImport)
{
    ScratchFolder folder;
    ::mkdir((folder / "box").c_str(), 0755);
    std::string sha;
    ASSERT_EQ(Sha256OfFile(SampleQuestionFile(), sha), 0);
    const std::array<int, 15> right = SampleRight();
    JournalRecord finished = SoundRecord(sha, right);
    finished.name = "Абрамов, Пётр";
    finished.answers[0].chosen = 0;
    finished.score = 10;
    finished.grade = 3;
    WriteText(folder / "box/a.txt", FormatRecord(finished));
    JournalRecord broken = SoundRecord(sha, right);
    broken.name = "Борисова Анна";
    broken.finished = false;
    broken.grade = 0;
    for (int q = 5; q < 15; ++q)
        broken.answers[q] = {};
    broken.score = 5;
    WriteText(folder / "box/b.txt", FormatRecord(broken));
    const ProgramRun tool = RunProgram({ RESULTS_PATH, "--questions", SampleQuestionFile(), "--grid", folder / "grid.csv",
        folder / "box" });
    ASSERT_EQ(tool.status, 0) << tool.out << tool.err;

    ::mkdir((folder / "profile").c_str(), 0700);
    ProgramOptions options;
    options.folder = folder.Path();
    options.timeoutSeconds = 240;
    options.environment = { "HOME=" + folder.Path(), "LANG=ru_RU.UTF-8", "LC_ALL=" };
    const ProgramRun calc = RunProgram({ "/usr/bin/timeout", "200", "/usr/bin/soffice", "--headless", "--norestore",
        "-env:UserInstallation=file://" + folder / "profile", "--infilter=CSV:44/59/9,34,76,1,,1049,false,false",
        "--convert-to", "fods", "--outdir", folder.Path(), folder / "grid.csv" }, options);
    ASSERT_EQ(calc.status, 0) << calc.out << calc.err;
    const ProgramRun cells = RunProgram({ "/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/results/read-spreadsheet.py",
        folder / "grid.fods" });
    ASSERT_EQ(cells.status, 0) << cells.err;
    const auto sheet = Cells(cells.out);
    ASSERT_FALSE(sheet.empty()) << cells.out;
    // Class, name, start, end, finished, score, grade, then the fifteen questions, then the file.
    for (int q = 1; q <= 15; ++q)
        EXPECT_EQ(At(sheet, 1, 7 + q).text, "Вопрос " + std::to_string(q));
    EXPECT_EQ(At(sheet, 1, 23).text, "Файл записи");
    EXPECT_EQ(At(sheet, 2, 2).text, "Абрамов, Пётр");
    EXPECT_EQ(At(sheet, 2, 3).type, "date");
    EXPECT_EQ(At(sheet, 2, 6).type, "float");
    EXPECT_EQ(At(sheet, 2, 6).text, "10");
    EXPECT_EQ(At(sheet, 2, 8).text, "нет ответа");
    EXPECT_EQ(At(sheet, 2, 9).text, "верно");
    EXPECT_EQ(At(sheet, 2, 7 + 12).text, "неверно (" + std::to_string(right[11] % 3 + 1) + ")");
    EXPECT_EQ(At(sheet, 2, 23).text, "a.txt");
    EXPECT_EQ(At(sheet, 3, 2).text, "Борисова Анна");
    EXPECT_EQ(At(sheet, 3, 5).text, "нет");
    EXPECT_EQ(At(sheet, 3, 7 + 5).text, "верно");
    EXPECT_EQ(At(sheet, 3, 7 + 6).text, "не показан");
    EXPECT_EQ(At(sheet, 3, 23).text, "b.txt");
    EXPECT_EQ(sheet.count({ 2, 24 }), 0u);
}
