// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's tool: its flags over a table of record files, its exit status, its table of
// students in Russian order, the analysis of the questions on a made-up class worked out by hand,
// and the fields of its CSV.

#include "quiz/JournalRecord.h"
#include "platform/Sha256.h"
#include "results/Analysis.h"
#include "results/Csv.h"
#include "results/Journal.h"
#include "tests/journal/JournalTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace quiz;

namespace {

// The hex hash of the sample question file. Records built with it count as taken with the file the
// tool reads, so they are not flagged as belonging to another question file.
std::string SampleSha()
{
    std::string hex;
    Sha256OfFile(SampleQuestionFile(), hex);
    return hex;
}

// Runs the tool as a child that starts in folder. Calls with no folder argument therefore exercise
// the tool's defaults relative to that folder.
ProgramRun Tool(const std::vector<std::string>& arguments, const std::string& folder = "/")
{
    std::vector<std::string> argv = { RESULTS_PATH };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.folder = folder;
    return RunProgram(argv, options);
}

// The sample's sound record as text: finished, with eleven right answers and grade 4.
std::string SoundText()
{
    return FormatRecord(SoundRecord(SampleSha(), SampleRight()));
}

}

// Every case folder holds the always-sound sound.txt plus one case file. "Замечания (1 файл)" then
// shows that only the case file was flagged, and the exit status shows whether anything was found:
// 0 for nothing, 1 for a finding.
TEST(Tool, FlagsEachFileThatIsNotSoundAndExitsByWhatItFound)
{
    JournalRecord editedScore = SoundRecord(SampleSha(), SampleRight());
    // Eleven answers are right but the score says 12. The second record has grade 5 where 11
    // points give 4. The third has a hash of 64 'f' that cannot match the sample file.
    editedScore.score = 12;
    JournalRecord editedGrade = SoundRecord(SampleSha(), SampleRight());
    editedGrade.grade = 5;
    JournalRecord otherQuestions = SoundRecord(std::string(64, 'f'), SampleRight());
    JournalRecord editedAnswers = SoundRecord(SampleSha(), SampleRight());
    // Question 15's right option is set to the one chosen, so the answers now give 12 and the
    // score says 12. The remaining finding is that the record's right options differ from the
    // question file's.
    editedAnswers.answers[14].right = editedAnswers.answers[14].chosen;
    editedAnswers.score = 12;
    editedAnswers.grade = 4;
    const std::string sound = SoundText();
    struct Case {
        const char* what;
        std::string name;
        std::string text;
        int status;
        std::string finding; // empty for none
    };
    // The cut-off case keeps only the first 200 bytes. The temporary case combines a ".tmp" name
    // with a truncated body.
    const Case cases[] = {
        { "sound", "20261217-143140-pc-1.txt", sound, 0, "" },
        { "edited score", "edited-score.txt", FormatRecord(editedScore), 1,
            "баллы 12 не следуют из ответов (по ответам 11): запись исправлена вручную" },
        { "edited grade", "edited-grade.txt", FormatRecord(editedGrade), 1, "оценка 5 не следует из баллов 11" },
        { "other question file", "other.txt", FormatRecord(otherQuestions), 1,
            "тест шёл по другому файлу вопросов (SHA-256 ffffffffffff…)" },
        { "edited right options", "edited-right.txt", FormatRecord(editedAnswers), 1,
            "верные варианты в записи не те, что в файле вопросов" },
        { "cut off", "cut.txt", sound.substr(0, 200), 1, "запись оборвана: строка " },
        { "not a record", "notes.txt", "Список класса\n", 1,
            "не запись журнала: строка 1: первая строка не называет формат записи журнала" },
        { "temporary", "20261217-143140-pc-abc.txt.tmp", sound.substr(0, 100), 1,
            "временный файл прерванной записи: результат этого теста не записан" },
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        ::mkdir((folder / "Результаты").c_str(), 0755);
        WriteText(folder / "Результаты/sound.txt", sound);
        WriteText(folder / ("Результаты/" + c.name), c.text);
        ::symlink(SampleQuestionFile().c_str(), (folder / "Zyx_vopr.txt").c_str());
        // The defaults: «Результаты» and Zyx_vopr.txt in the current folder.
        const ProgramRun run = Tool({}, folder.Path());
        ASSERT_TRUE(run.ran) << c.what;
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out << run.err;
        if (c.finding.empty()) {
            EXPECT_NE(run.out.find("Замечаний нет"), std::string::npos) << c.what << run.out;
        } else {
            // The finding must follow the file's name and a colon, which shows it is reported
            // against that file and not just somewhere in the output.
            EXPECT_NE(run.out.find(c.name + ": " + c.finding), std::string::npos) << c.what << ": " << run.out;
            EXPECT_NE(run.out.find("Замечания (1 файл):"), std::string::npos) << c.what << ": " << run.out;
        }
    }
}

TEST(Tool, ACommandLineOrAFolderThatCannotBeReadGivesStatusTwo)
{
    // One scratch folder serves every case. The paths under "нет" never exist, so they test the
    // unreadable folder and the missing question file.
    ScratchFolder folder;
    ::mkdir((folder / "Результаты").c_str(), 0755);
    const std::string questions = SampleQuestionFile();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        const char* text; // in the standard output or error
    };
    // An empty but readable folder is not an error and gives 0. "--questions=a" and
    // "--questions=b" show that the joined form counts toward "задан дважды". The version text is
    // built with PROJECT_VERSION and ends in a newline, so it must match the whole line.
    const Case cases[] = {
        { "an empty folder", { "--questions", questions, folder / "Результаты" }, 0, "В папке нет ни одной записи" },
        { "no such folder", { "--questions", questions, folder / "нет" }, 2, "папка не прочитана" },
        { "no question file", { "--questions", folder / "нет.txt", folder / "Результаты" }, 2,
            "файл вопросов не прочитан" },
        { "an unknown option", { "--bogus" }, 2, "неизвестный параметр «--bogus»" },
        { "two folders", { "a", "b" }, 2, "только одну папку" },
        { "--csv without a file", { "--csv" }, 2, "после --csv нужно указать файл" },
        { "--questions twice", { "--questions=a", "--questions=b" }, 2, "задан дважды" },
        { "help", { "--help" }, 0, "Использование: pascal-loops-results [--questions ФАЙЛ] [--all] [--csv ФАЙЛ] [ПАПКА]" },
        { "version", { "--version" }, 0, "pascal-loops-results " PROJECT_VERSION "\n" },
    };
    for (const Case& c : cases) {
        const ProgramRun run = Tool(c.arguments, folder.Path());
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out << run.err;
        // A message may go to either stream, so both are joined before the search.
        EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << c.what << ": " << run.out << run.err;
    }
}

TEST(Tool, TheTableListsStudentsByClassThenNameInRussianOrder)
{
    ScratchFolder folder;
    struct Student {
        const char* name;
        const char* className;
        const char* end;
        int wrong; // how many of the 15 answers are wrong
    };
    // Each student's score is 15 minus wrong, with the grade from GradeOf. For example, 8 wrong
    // gives 7 right.
    const Student students[] = {
        { "Жуков Илья", "9А", "2026-12-17T10:00:00+03:00", 1 },
        { "Ёлкин Олег", "9А", "2026-12-17T10:05:00+03:00", 8 },
        { "Елкин Иван", "9А", "2026-12-17T10:10:00+03:00", 0 },
        { "Абрамов Пётр", "10А", "2026-12-17T10:15:00+03:00", 3 },
        // The same student twice: a 2 first, then a 5.
        { "Ежов Антон", "9А", "2026-12-17T09:00:00+03:00", 12 },
        { "Ежов Антон", "9А", "2026-12-17T11:00:00+03:00", 0 },
    };
    int number = 0;
    for (const Student& s : students) {
        JournalRecord record = SoundRecord(SampleSha(), SampleRight());
        record.name = s.name;
        record.className = s.className;
        // Start and end are set to the same time. The table's times, such as 10:05, come from
        // these.
        record.start = s.end;
        record.end = s.end;
        for (int i = 0; i < 15; ++i)
            record.answers[i].chosen = i < 15 - s.wrong ? record.answers[i].right : record.answers[i].right % 3 + 1;
        record.score = 15 - s.wrong;
        record.grade = results::GradeOf(record.score);
        WriteText(folder / ("r" + std::to_string(++number) + ".txt"), FormatRecord(record));
    }
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The class "9А" must come before "10А", so classes do not compare as text. "Ёлкин" must come
    // after "Елкин" and before "Жуков", as in Russian order, although in UTF-8 byte order Ё comes
    // before Е.
    const std::vector<std::string> order = { "Ежов Антон", "Елкин Иван", "Ёлкин Олег", "Жуков Илья", "Абрамов Пётр" };
    std::size_t at = 0;
    for (const std::string& name : order) {
        // The search starts at the previous match, so each name must appear after the one before
        // it.
        const std::size_t found = run.out.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after " << at << ":\n" << run.out;
        at = found;
    }
    // Ежов: two tests, the last a 5 and the best the same 5 at 11:00.
    EXPECT_NE(run.out.find("9А     Ежов Антон     2       5 (17.12.2026 11:00)  5 (17.12.2026 11:00)"), std::string::npos)
        << run.out;
    // The student with a single test, 7 right, shows a count of 1 and grade 3 with the time of
    // that test.
    EXPECT_NE(run.out.find("9А     Ёлкин Олег     1       3 (17.12.2026 10:05)"), std::string::npos) << run.out;

    // --all lists every test, Ежов's two in the order they were taken.
    const ProgramRun all = Tool({ "--all", "--questions", SampleQuestionFile(), folder.Path() });
    // With --all both tests of the student tested twice appear, earlier first, and both come
    // before the next student.
    const std::size_t first = all.out.find("17.12.2026 09:00");
    const std::size_t second = all.out.find("17.12.2026 11:00");
    ASSERT_NE(first, std::string::npos) << all.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, all.out.find("Елкин Иван"));
}

namespace {

// A question file whose questions 1 to 14 mark option 1 right and whose question 15 marks none.
std::string MadeUpQuestions()
{
    // Uses the four-line layout that SampleRight also reads: a question line, then three options
    // marked '+' or '-'.
    std::string text;
    for (int q = 1; q <= 15; ++q) {
        text += "?Вопрос " + std::to_string(q) + "\n";
        text += std::string(q < 15 ? "+" : "-") + "первый\n-второй\n-третий\n";
    }
    return text;
}

// One test of the made-up class: the chosen option of each question, from a text of 15 digits.
JournalRecord MadeUpTest(const results::QuestionKey& key, const std::string& name, const std::string& chosen)
{
    // A digit '0' in chosen means no option was chosen. Score and grade come from the results
    // functions, so the record checks out as sound.
    JournalRecord record = SoundRecord(key.sha256, key.right);
    record.name = name;
    for (int i = 0; i < 15; ++i)
        record.answers[i].chosen = chosen[i] - '0';
    record.score = results::ScoreOf(record.answers, key.right);
    record.grade = results::GradeOf(record.score);
    return record;
}

}

TEST(Tool, TheAnalysisOfAMadeUpClassGivesTheFiguresWorkedOutByHand)
{
    ScratchFolder folder;
    WriteText(folder / "Zyx_vopr.txt", MadeUpQuestions());
    results::QuestionKey key;
    // ReadQuestionKey returns 0 on success. Question 15, having no '+', is read as right option 0.
    ASSERT_EQ(results::ReadQuestionKey(folder / "Zyx_vopr.txt", key), 0);
    EXPECT_EQ(key.right, (std::array<int, 15> { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 }));

    // Questions:        123456789012345      score (questions 1 to 14 marked 1, 15 none)
    const std::pair<const char*, const char*> tests[] = {
        { "S1", "123111111111111" }, // 12: 1, 4, 5-14
        { "S2", "123111111111121" }, // 11: 1, 4, 5-13
        { "S3", "123111111222221" }, //  7: 1, 4, 5-9
        { "S4", "123211113333331" }, //  5: 1, 5-8
        { "S5", "113311222222221" }, //  4: 1, 2, 5, 6
        { "S6", "113012222222221" }, //  3: 1, 2, 5
    };
    std::vector<int> scores;
    for (const auto& [name, chosen] : tests) {
        const JournalRecord record = MadeUpTest(key, name, chosen);
        scores.push_back(record.score);
        ::mkdir((folder / "Результаты").c_str(), 0755);
        WriteText(folder / ("Результаты/" + std::string(name) + ".txt"), FormatRecord(record));
    }
    // For example, S4 "123211113333331" is right on question 1 and questions 5 to 8, which gives
    // 5. Question 15 never counts, because its key is 0.
    ASSERT_EQ(scores, (std::vector<int> { 12, 11, 7, 5, 4, 3 }));
    // A test broken off and one taken with another question file are left out of the analysis.
    JournalRecord unfinished = MadeUpTest(key, "S7", "222222222222222");
    // S7, an unfinished test with grade 0, and S8, with a hash of 64 '0', are both outside the six
    // analysed tests.
    unfinished.finished = false;
    unfinished.grade = 0;
    WriteText(folder / "Результаты/S7.txt", FormatRecord(unfinished));
    JournalRecord other = MadeUpTest(key, "S8", "222222222222222");
    other.questionSha256 = std::string(64, '0');
    WriteText(folder / "Результаты/S8.txt", FormatRecord(other));

    const results::Journal journal = results::ReadJournal(folder / "Результаты", key);
    ASSERT_EQ(journal.error, 0);
    // tests counts only S1 to S6, and third is 6 / 3 = 2 tests each.
    const results::Analysis analysis = results::AnalyseQuestions(journal, key);
    EXPECT_EQ(analysis.tests, 6);
    // The best third S1, S2; the worst S5, S6.
    EXPECT_EQ(analysis.third, 2);

    struct Expected {
        int number;
        int rightAnswers;
        std::array<int, 4> chosen; // none, 1, 2, 3
        double discrimination;
        const char* remark; // a part of the one remark, or empty for none
    };
    // Discrimination is the best third's share right minus the worst third's. On question 14, S1
    // alone is right: 1/2 - 0/2 = 0.5. Its choices are S1 1, S2 2, S3 2, S4 3, S5 2, S6 2, giving
    // {0, 1, 4, 1}.
    const Expected expected[] = {
        // Everybody right: 6/6, best 2/2 - worst 2/2 = 0.
        { 1, 6, { 0, 6, 0, 0 }, 0.0, "слишком лёгкий" },
        // Only S5 and S6 right: 2/6; best 0/2 - worst 2/2 = -1; the best chose 2.
        { 2, 2, { 0, 2, 4, 0 }, -1.0, "неверный вариант 2 выглядит верным" },
        // Nobody right, everybody chose 3: 0/6 and 3 more often than the right one.
        { 3, 0, { 0, 0, 0, 6 }, 0.0, "чаще верного выбирают вариант 3" },
        // S1, S2, S3 right, S4 chose 2, S5 3, S6 none: 3/6; best 2/2 - worst 0/2 = +1.
        { 4, 3, { 1, 3, 1, 1 }, 1.0, "" },
        // Only S1 right: 1/6 = 17%; 2 was chosen four times.
        { 14, 1, { 0, 1, 4, 1 }, 0.5, "чаще верного выбирают вариант 2" },
        // No option marked.
        { 15, 0, { 0, 6, 0, 0 }, 0.0, "ни один вариант не отмечен «+»" },
    };
    for (const Expected& e : expected) {
        // Questions are stored in order, so number n sits at index n - 1.
        const results::QuestionFigures& q = analysis.questions[e.number - 1];
        EXPECT_EQ(q.number, e.number);
        EXPECT_EQ(q.tests, 6) << e.number;
        EXPECT_EQ(q.rightAnswers, e.rightAnswers) << e.number;
        EXPECT_DOUBLE_EQ(q.shareRight, e.rightAnswers / 6.0) << e.number;
        EXPECT_EQ(q.chosen, e.chosen) << e.number;
        EXPECT_TRUE(q.hasDiscrimination);
        EXPECT_DOUBLE_EQ(q.discrimination, e.discrimination) << e.number;
        // A non-empty remark requires exactly one remark holding that text. An empty one requires
        // none.
        if (*e.remark) {
            ASSERT_EQ(q.remarks.size(), 1u) << e.number;
            EXPECT_NE(q.remarks[0].find(e.remark), std::string::npos) << e.number << ": " << q.remarks[0];
        } else {
            EXPECT_TRUE(q.remarks.empty()) << e.number;
        }
    }

    // The same figures as the teacher reads them.
    const ProgramRun run = Tool({ "--questions", folder / "Zyx_vopr.txt", folder / "Результаты" });
    EXPECT_EQ(run.status, 1) << run.out << run.err; // the record of another question file is flagged
    EXPECT_NE(run.out.find("Анализ вопросов по 6 законченным тестам с этим файлом вопросов; лучшая и худшая трети — по 2 теста:"),
        std::string::npos) << run.out;
    // Each row gives the question, its right option, the rounded share right, the counts for
    // options 1, 2 and 3 and for no answer, then the discrimination with a sign and a decimal
    // comma. Question 2: 2/6 is 33%, counts 2, 4, 0, 0 and -1,00.
    EXPECT_NE(run.out.find("2       1       33%    2       4       0       0           -1,00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4       1       50%    3       1       1       1           +1,00"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Вопрос 1: почти все отвечают верно: вопрос, вероятно, слишком лёгкий."), std::string::npos);
    EXPECT_NE(run.out.find("Вопрос 3: чаще верного выбирают вариант 3: возможно, «+» стоит не у того варианта."),
        std::string::npos) << run.out;
}

// Fields starting with '=', '+', '-', '@' or a tab get a leading apostrophe. Fields holding ';',
// '"' or a carriage return are wrapped in quotes with inner quotes doubled, and the apostrophe
// goes inside the quotes. "9-А" stays as it is, because '-' matters only at the start. An empty
// field stays empty.
TEST(ToolCsv, FieldsThatASpreadsheetWouldReadAsFormulasStayText)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Иванов Иван", "Иванов Иван" },
        { "=1+1", "'=1+1" },
        { "+7", "'+7" },
        { "-5", "'-5" },
        { "@SUM(A1)", "'@SUM(A1)" },
        { "\tИван", "'\tИван" },
        { "\rИван", "\"'\rИван\"" },
        { "Иван; Пётр", "\"Иван; Пётр\"" },
        { "Иван \"Ваня\"", "\"Иван \"\"Ваня\"\"\"" },
        { "=\"a\";b", "\"'=\"\"a\"\";b\"" },
        { "", "" },
        { "9-А", "9-А" },
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(results::CsvField(text), field) << text;
}
