// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's CSV as the real LibreOffice Calc reads it in a Russian setting: converted headless
// to a flat spreadsheet, whose cells are read back with their types.

#include "quiz/JournalRecord.h"
#include "platform/Sha256.h"
#include "results/Journal.h"
#include "tests/journal/JournalTestSupport.h"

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

    // Calc in a Russian setting, with a profile of its own, bounded in time: the CSV filter's
    // options are the separator ";" (59), the quote '"' (34), UTF-8 (76), the first line 1, no
    // column types, and the language Russian (1049).
    ::mkdir((folder / "profile").c_str(), 0700);
    ProgramOptions options;
    options.folder = folder.Path();
    options.timeoutSeconds = 240;
    options.environment = { "HOME=" + folder.Path(), "LANG=ru_RU.UTF-8", "LC_ALL=" };
    const ProgramRun calc = RunProgram({ "/usr/bin/timeout", "200", "/usr/bin/soffice", "--headless", "--norestore",
        "-env:UserInstallation=file://" + folder / "profile", "--infilter=CSV:59,34,76,1,,1049", "--convert-to", "fods",
        "--outdir", folder.Path(), folder / "journal.csv" }, options);
    ASSERT_TRUE(calc.ran) << calc.out << calc.err;
    ASSERT_EQ(calc.status, 0) << calc.out << calc.err;
    const ProgramRun cells = RunProgram({ "/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/journal/read-spreadsheet.py",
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
        // The start and the end are dates with their time, as Calc reads "17.12.2026 14:20:05".
        EXPECT_EQ(sheet.at({ row, 3 }).type, "date") << sheet.at({ row, 3 }).text;
        EXPECT_EQ(sheet.at({ row, 4 }).type, "date") << sheet.at({ row, 4 }).text;
        EXPECT_EQ(sheet.at({ row, 7 }).type, "float");
        EXPECT_EQ(sheet.at({ row, 7 }).text, "11");
        EXPECT_EQ(sheet.at({ row, 8 }).text, "4");
    }
    std::sort(expected.begin(), expected.end());
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, expected);
    EXPECT_EQ(sheet.count({ static_cast<int>(names.size()) + 2, 2 }), 0u);
}
