// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's tool: its flags over a table of record files, its exit status, its table of
// students in Russian order, the analysis of the questions on a made-up class worked out by hand,
// and the fields of its CSV.

#include "platform/DropBox.h"
#include "platform/Sha256.h"
#include "quiz/JournalRecord.h"
#include "results/Analysis.h"
#include "results/Csv.h"
#include "results/Html.h"
#include "results/Journal.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace quiz;

namespace {

// Hashes the sample question file afresh on each call; SoundRecord stamps this hex into a record,
// and records carrying it raise no finding, while one stamped with 64 'f's is flagged as made with
// another question file.
std::string SampleSha()
{
    std::string hex;
    Sha256OfFile(SampleQuestionFile(), hex);
    return hex;
}

// Puts RESULTS_PATH in front of the arguments and runs it in `folder`. The default "/" means the
// relative defaults («Результаты», Zyx_vopr.txt) do not point into a scratch folder, so tests that
// rely on them pass folder.Path() themselves.
ProgramRun Tool(const std::vector<std::string>& arguments, const std::string& folder = "/")
{
    std::vector<std::string> argv = { RESULTS_PATH };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.folder = folder;
    return RunProgram(argv, options);
}

// The text of the plain sound record, used as the good file beside each bad one and as the source
// of cut-off prefixes.
std::string SoundText()
{
    return FormatRecord(SoundRecord(SampleSha(), SampleRight()));
}

}

// Each case gets a fresh folder holding sound.txt and one case file. The tool must exit 0 with
// «Замечаний нет» when nothing is wrong, and exit 1 otherwise, naming exactly that one file and
// its finding.
TEST(Tool, FlagsEachFileThatIsNotSoundAndExitsByWhatItFound)
{
    // A score of 12 where the answers give 11, so the sound record scores 11 and only the score
    // disagrees.
    JournalRecord editedScore = SoundRecord(SampleSha(), SampleRight());
    editedScore.score = 12;
    // The score stays 11 and only the grade is raised, so the grade check fires on its own.
    JournalRecord editedGrade = SoundRecord(SampleSha(), SampleRight());
    editedGrade.grade = 5;
    // 64 'f's as the question-file hash; the finding quotes only its first twelve hex digits,
    // followed by "…".
    JournalRecord otherQuestions = SoundRecord(std::string(64, 'f'), SampleRight());
    JournalRecord editedAnswers = SoundRecord(SampleSha(), SampleRight());
    // The right option of question 15 is set to the chosen one. Score and grade are raised to 12
    // and 4 to match, so the only mismatch left is the right options against the question file.
    editedAnswers.answers[14].right = editedAnswers.answers[14].chosen;
    editedAnswers.score = 12;
    editedAnswers.grade = 4;
    const std::string sound = SoundText();
    // A second sound test of the same student, taken later.
    JournalRecord another = SoundRecord(SampleSha(), SampleRight());
    // The same student an hour after the sound record, so two sound tests of one student must not
    // count as a finding.
    another.start = "2026-12-17T15:20:05+03:00";
    another.end = "2026-12-17T15:31:40+03:00";
    // One file to drop beside sound.txt, the status it should cause, and the finding expected
    // after "name: ".
    struct Case {
        const char* what;
        std::string name;
        std::string text;
        int status;
        std::string finding; // empty for none
    };
    // Each non-empty finding is matched as a substring, so "запись оборвана: строка " matches
    // whatever line number the cut-off text reaches.
    const Case cases[] = {
        { "sound", "20261217-143140-pc-1.txt", FormatRecord(another), 0, "" },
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
    // A new ScratchFolder per case keeps findings from piling up, which the "1 файл" check relies
    // on.
    for (const Case& c : cases) {
        ScratchFolder folder;
        ::mkdir((folder / "Результаты").c_str(), 0755);
        // The good record is in every folder, so the count of one flagged file shows that
        // sound.txt itself is never flagged.
        WriteText(folder / "Результаты/sound.txt", sound);
        // The case file is written under its own name, and that name must come back as the prefix
        // of the finding.
        WriteText(folder / ("Результаты/" + c.name), c.text);
        ::symlink(SampleQuestionFile().c_str(), (folder / "Zyx_vopr.txt").c_str());
        // The defaults: «Результаты» and Zyx_vopr.txt in the current folder.
        const ProgramRun run = Tool({}, folder.Path());
        // `ran` is checked first, so a run that never started fails here rather than with a
        // misleading status.
        ASSERT_TRUE(run.ran) << c.what;
        // Status 1 is the code for files flagged, 0 for none.
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out << run.err;
        // An empty finding marks the case with nothing wrong.
        if (c.finding.empty()) {
            EXPECT_NE(run.out.find("Замечаний нет"), std::string::npos) << c.what << run.out;
        } else {
            // The finding must follow the file's name and ": " on the same line.
            EXPECT_NE(run.out.find(c.name + ": " + c.finding), std::string::npos) << c.what << ": " << run.out;
            // The header counts the flagged files; sound.txt keeps it at one.
            EXPECT_NE(run.out.find("Замечания (1 файл):"), std::string::npos) << c.what << ": " << run.out;
        }
    }
}

// Wrong command lines and question files that cannot be read give status 2. An empty folder is not
// an error: it gives 0 and a note.
TEST(Tool, ACommandLineOrAFolderThatCannotBeReadGivesStatusTwo)
{
    // One folder for every case, with an empty «Результаты» in it.
    ScratchFolder folder;
    ::mkdir((folder / "Результаты").c_str(), 0755);
    // The path of the sample question file, used in the cases that need a readable question file.
    const std::string questions = SampleQuestionFile();
    // 5 MB of 'x' with no newline, to check that the size limit is applied before any reading.
    WriteText(folder / "big.txt", std::string(5 * 1024 * 1024, 'x'));
    ::mkfifo((folder / "fifo").c_str(), 0644);
    // The arguments, the expected status, and a text that may come on either output.
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        const char* text; // in the standard output or error
    };
    // `folder / "нет"` names a path that is never created, so it has to fail as unreadable.
    const Case cases[] = {
        { "an empty folder", { "--questions", questions, folder / "Результаты" }, 0, "В папке нет ни одной записи" },
        { "no such folder", { "--questions", questions, folder / "нет" }, 2, "папка не прочитана" },
        { "no question file", { "--questions", folder / "нет.txt", folder / "Результаты" }, 2,
            "файл вопросов не прочитан" },
        // A question file of 5 MB in one line is refused unread, a FIFO without waiting on it.
        { "a question file too large", { "--questions", folder / "big.txt", folder / "Результаты" }, 2,
            "файл вопросов не прочитан: файл больше 4 МБ" },
        { "a FIFO for questions", { "--questions", folder / "fifo", folder / "Результаты" }, 2,
            "файл вопросов не прочитан: нет доступа, или это не обычный файл" },
        { "an unknown option", { "--bogus" }, 2, "неизвестный параметр «--bogus»" },
        { "two folders", { "a", "b" }, 2, "только одну папку" },
        { "--csv without a file", { "--csv" }, 2, "после --csv нужно указать файл" },
        { "--questions twice", { "--questions=a", "--questions=b" }, 2, "задан дважды" },
        { "help", { "--help" }, 0, "Использование: pascal-loops-results [--questions ФАЙЛ] [--all] [--csv ФАЙЛ] [--grid ФАЙЛ]\n" },
        { "version", { "--version" }, 0, "pascal-loops-results " PROJECT_VERSION "\n" },
    };
    // Every case runs in the same folder, since none of them writes to it.
    for (const Case& c : cases) {
        // The arguments are passed exactly as listed, with nothing added.
        const ProgramRun run = Tool(c.arguments, folder.Path());
        // The status is checked apart from the text, so a right message with a wrong status still
        // fails.
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.out << run.err;
        // stdout and stderr are searched joined, because help and version go to one and errors may
        // go to the other.
        EXPECT_NE((run.out + run.err).find(c.text), std::string::npos) << c.what << ": " << run.out << run.err;
    }
}

// Classes sort by number, so "9А" comes before "10А" even though its text is greater. Within a
// class the order is Russian, with Е before Ё and both before Ж.
TEST(Tool, TheTableListsStudentsByClassThenNameInRussianOrder)
{
    ScratchFolder folder;
    // A student's class, the end of their test, and how many answers go wrong.
    struct Student {
        const char* name;
        const char* className;
        const char* end;
        int wrong; // how many of the 15 answers are wrong
    };
    // Scores are 15 minus `wrong`: Жуков 14, Ёлкин 7, Елкин 15, Абрамов 12, Ежов 3 and then 15.
    const Student students[] = {
        { "Жуков Илья", "9А", "2026-12-17T10:00:00+03:00", 1 },
        { "Ёлкин Олег", "9А", "2026-12-17T10:05:00+03:00", 8 },
        { "Елкин Иван", "9А", "2026-12-17T10:10:00+03:00", 0 },
        { "Абрамов Пётр", "10А", "2026-12-17T10:15:00+03:00", 3 },
        // The same student twice: a 2 first, then a 5.
        { "Ежов Антон", "9А", "2026-12-17T09:00:00+03:00", 12 },
        { "Ежов Антон", "9А", "2026-12-17T11:00:00+03:00", 0 },
    };
    // Numbers the files r1.txt to r6.txt, so the file order follows this list and not the expected
    // sort.
    int number = 0;
    // Each entry becomes one record file, written straight into the folder.
    for (const Student& s : students) {
        // Starts from the sound record and changes only the name, class, times and answers.
        JournalRecord record = SoundRecord(SampleSha(), SampleRight());
        record.name = s.name;
        record.className = s.className;
        // Forty seconds for the test, which the table shows by the minute of its end.
        record.start = s.end;
        // Index 17 is where the seconds start, so "…T10:05:00+03:00" becomes "…T10:05:40+03:00",
        // forty seconds after the start.
        record.end = std::string(s.end).replace(17, 2, "40");
        // The last `wrong` answers get right % 3 + 1, which for a right option of 1, 2 or 3 is
        // always another option (1→2, 2→3, 3→1). With wrong = 8, questions 1 to 7 stay right.
        for (int i = 0; i < 15; ++i)
            record.answers[i].chosen = i < 15 - s.wrong ? record.answers[i].right : record.answers[i].right % 3 + 1;
        // Matches what the answers give, so no record is flagged for its score.
        record.score = 15 - s.wrong;
        // Consistent with the score; Ёлкин's 7 becomes the 3 shown in the table.
        record.grade = quiz::GradeForScore(record.score);
        // The pre-increment makes the names start at r1.txt.
        WriteText(folder / ("r" + std::to_string(++number) + ".txt"), FormatRecord(record));
    }
    // The folder is passed explicitly, so the default «Результаты» plays no part.
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The order expected in the table: the class 9А in Russian order, then 10А.
    const std::vector<std::string> order = { "Ежов Антон", "Елкин Иван", "Ёлкин Олег", "Жуков Илья", "Абрамов Пётр" };
    // Each name is searched for from where the previous one was found, so they must appear in this
    // order.
    std::size_t at = 0;
    for (const std::string& name : order) {
        // Searching from `at` rather than from the start lets a name that also appears earlier
        // still be found at its place.
        const std::size_t found = run.out.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after " << at << ":\n" << run.out;
        // `at` stays at the match rather than after it; the names are all different, so no name
        // can match twice here.
        at = found;
    }
    // Ежов: two tests, the last a 5 and the best the same 5 at 11:00.
    EXPECT_NE(run.out.find("9А     Ежов Антон     2       5 (17.12.2026 11:00)  5 (17.12.2026 11:00)"), std::string::npos)
        << run.out;
    // One test, so only the last grade is shown: 3, for 7 right, at the minute of its end.
    EXPECT_NE(run.out.find("9А     Ёлкин Олег     1       3 (17.12.2026 10:05)"), std::string::npos) << run.out;

    // --all lists every test, Ежов's two in the order they were taken.
    const ProgramRun all = Tool({ "--all", "--questions", SampleQuestionFile(), folder.Path() });
    // With --all, each of Ежов's tests is a row stamped by its own end.
    const std::size_t first = all.out.find("17.12.2026 09:00");
    // The later test, which must come after the earlier one.
    const std::size_t second = all.out.find("17.12.2026 11:00");
    // Fails first if --all shows no dated rows at all.
    ASSERT_NE(first, std::string::npos) << all.out;
    // The 09:00 test must be listed before the 11:00 one, in the order they were taken.
    EXPECT_LT(first, second);
    // Both of Ежов's rows come before the next student, Елкин.
    EXPECT_LT(second, all.out.find("Елкин Иван"));
}

namespace {

// A question file whose questions 1 to 14 mark option 1 right and whose question 15 marks none.
std::string MadeUpQuestions()
{
    // A "?" line opens each question, and its three option lines follow.
    std::string text;
    // Fifteen questions, named "Вопрос 1" to "Вопрос 15".
    for (int q = 1; q <= 15; ++q) {
        text += "?Вопрос " + std::to_string(q) + "\n";
        // Only the first option of questions 1 to 14 carries "+". Question 15 gets "-первый", so
        // it has no right option and key.right holds 0 for it.
        text += std::string(q < 15 ? "+" : "-") + "первый\n-второй\n-третий\n";
    }
    // The text is returned whole and written by the caller.
    return text;
}

// One test of the made-up class: the chosen option of each question, from a text of 15 digits.
JournalRecord MadeUpTest(const results::QuestionKey& key, const std::string& name, const std::string& chosen)
{
    // The key's hash and right options make the record pass the question-file checks; only the
    // name, answers, score and grade are then set.
    JournalRecord record = SoundRecord(key.sha256, key.right);
    // `name` is stored as given; the class stays the sound record's.
    record.name = name;
    // Reads one digit per question, so `chosen` needs at least 15 characters; '0' means no option
    // was chosen.
    for (int i = 0; i < 15; ++i)
        record.answers[i].chosen = chosen[i] - '0';
    // The score comes from the key, so the record is never flagged for its score.
    record.score = results::ScoreOf(record.answers, key.right);
    // The grade follows from that score.
    record.grade = quiz::GradeForScore(record.score);
    // Returned to be formatted by the caller.
    return record;
}

}

namespace {

// The made-up class of ten: the option each student chose for questions 1 to 15.
//                  question 123456789012345    score
const std::pair<const char*, const char*> kClass[] = {
    { "S01", "121121111111111" }, // 12
    { "S02", "111223111111111" }, // 11
    { "S03", "123123111111111" }, // 10
    { "S04", "113011111111111" }, // 12
    { "S05", "131211111111111" }, // 12
    { "S06", "133311211111111" }, // 10
    { "S07", "121212211122111" }, //  8
    { "S08", "133311222222111" }, //  5
    { "S09", "123111222222211" }, //  5
    { "S10", "133312222222221" }, //  2
};

// Writes the class's records into the folder under names made by `name` from the student's
// number, and returns the key.
results::QuestionKey WriteClass(const ScratchFolder& folder, std::size_t students,
    const std::function<std::string(std::size_t)>& name)
{
    // The made-up question file goes in as Zyx_vopr.txt, the name the tool uses when no
    // --questions is given.
    WriteText(folder / "Zyx_vopr.txt", MadeUpQuestions());
    // Filled in by ReadQuestionKey below.
    results::QuestionKey key;
    // A non-fatal check: if the key cannot be read, the test goes on and fails on the figures.
    EXPECT_EQ(results::ReadQuestionKey(folder / "Zyx_vopr.txt", key), 0);
    ::mkdir((folder / "Результаты").c_str(), 0755);
    // `students` indexes kClass, so it must not exceed its ten entries.
    for (std::size_t i = 0; i < students; ++i)
        WriteText(folder / ("Результаты/" + name(i)), FormatRecord(MadeUpTest(key, kClass[i].first, kClass[i].second)));
    // The key is returned so callers can compare the analysis with it.
    return key;
}

}

// The figures for each question, worked out by hand on the ten students of kClass, are compared
// field by field. The verdicts are matched as substrings, in order.
TEST(Tool, TheAnalysisOfAMadeUpClassGivesTheFiguresAndVerdictsWorkedOutByHand)
{
    // A fresh folder for the class and its question file.
    ScratchFolder folder;
    // Files r0.txt to r9.txt, one per student of kClass.
    const results::QuestionKey key = WriteClass(folder, 10, [](std::size_t i) { return "r" + std::to_string(i) + ".txt"; });
    // Questions 1 to 14 mark option 1 right; question 15 holds 0.
    EXPECT_EQ(key.right, (std::array<int, 15> { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0 }));
    // questions[4] is question 5, since questions are counted from 0.
    EXPECT_EQ(key.questions[4], "Вопрос 5");
    // The three option texts of question 5, in file order.
    EXPECT_EQ(key.options[4], (std::array<std::string, 3> { "первый", "второй", "третий" }));
    // A test broken off and one taken with another question file are left out of the analysis.
    JournalRecord unfinished = MadeUpTest(key, "S11", "222222222222222");
    // Marks the test as broken off.
    unfinished.finished = false;
    // A broken-off test carries grade 0.
    unfinished.grade = 0;
    // The file sits among the ten, to be read with them and left out.
    WriteText(folder / "Результаты/S11.txt", FormatRecord(unfinished));
    // S12 chose option 2 throughout; its file must be excluded from the figures.
    JournalRecord other = MadeUpTest(key, "S12", "222222222222222");
    // An all-zero hash ties S12's test to another question file, which keeps it out.
    other.questionSha256 = std::string(64, '0');
    // It is written among the ten like the others.
    WriteText(folder / "Результаты/S12.txt", FormatRecord(other));

    // Reads all twelve files against the made-up key.
    const results::Journal journal = results::ReadJournal(folder / "Результаты", key);
    // error stays 0 even with S12's mismatched record, so that record is a finding and not a
    // failure to read.
    ASSERT_EQ(journal.error, 0);
    // Works out the figures of each question from the journal.
    const results::Analysis analysis = results::AnalyseQuestions(journal, key);
    // Only the ten finished tests of this question file count; S11 and S12 are not among them.
    EXPECT_EQ(analysis.tests, 10);

    // The discrimination is r = (nΣxy − ΣxΣy) / √((nΣx² − (Σx)²)(nΣy² − (Σy)²)) of the question
    // (x: 1 right, 0 not) with the score on the other fourteen (y), n = 10. The stronger half is
    // the tests whose y is above its median, the weaker those below.
    struct Expected {
        // The question's number, counted from 1.
        int number;
        // How many of the ten tests chose the right option.
        int rightAnswers;
        // Counts of the options chosen, in order: none, 1, 2, 3.
        std::array<int, 4> chosen; // none, 1, 2, 3
        // varX is nΣx² − (Σx)², which for k right answers out of 10 is 10k − k²; for k = 4 that is
        // 40 − 16 = 24.
        double numerator, varX, varY; // of r; varX 0 for none
        // Remarks expected, in order, each matched as a substring.
        std::vector<const char*> remarks;
    };
    // Questions 8 to 13 are left unchecked here.
    const Expected expected[] = {
        // Everybody right: 100% > 90%; x does not vary, so no r.
        { 1, 10, { 0, 10, 0, 0 }, 0, 0, 0, { "верно отвечают почти все (100%): вопрос «Вопрос 1» слишком лёгкий" } },
        // 2 of 10 right, below a guess's 33%, and «второй» chosen 4 times, more than the right one.
        { 2, 2, { 0, 2, 4, 4 }, 40, 16, 1045,
            { "верно отвечают 20%, реже, чем наугад (33%), а вариант «второй» выбирают 40%: проверьте, не у него ли "
              "должен стоять «+» в вопросе «Вопрос 2»" } },
        // 4 right, «третий» 6 times: 60 % against 40 %.
        { 3, 4, { 0, 4, 0, 6 }, 58, 24, 1001,
            { "неверный вариант «третий» выбирают чаще верного «первый» (60% против 40%): он выглядит верным" } },
        // 3 right, the wrong ones 3 and 3: too hard; and r = −12/√(21·1144) < 0.
        { 4, 3, { 1, 3, 3, 3 }, -12, 21, 1144,
            { "верно отвечают 30%, реже, чем наугад (33%): вопрос «Вопрос 4» слишком трудный",
              "сильные отвечают на него хуже слабых (различение -0,08)" } },
        // S01-S03 chose «второй»; the median of y is 9.5, the stronger half S01-S05 chose it 3 times
        // of 5, the weaker S06-S10 never; r = −90/√(21·1300) = −0.5447.
        { 5, 7, { 0, 7, 3, 0 }, -90, 21, 1300,
            { "неверный вариант «второй» сильная половина класса выбирает чаще слабой (60% против 0%)",
              "сильные отвечают на него хуже слабых (различение -0,54)" } },
        // «третий» chosen by S02 and S03 of the stronger half, by none of the weaker.
        { 6, 6, { 0, 6, 2, 2 }, 14, 24, 1089,
            { "неверный вариант «третий» сильная половина класса выбирает чаще слабой (40% против 0%)" } },
        // A sound question: half right, the stronger half right, r = 110/√(25·896) = 0.735.
        { 7, 5, { 0, 5, 5, 0 }, 110, 25, 896, {} },
        // 90% right is not above 90%.
        { 14, 9, { 0, 9, 1, 0 }, 58, 9, 1016, {} },
        // No option marked.
        { 15, 0, { 0, 10, 0, 0 }, 0, 0, 0, { "ни один вариант не отмечен «+»" } },
    };
    // Checks each listed question against its worked figures.
    for (const Expected& e : expected) {
        // `number` counts from 1, the array from 0.
        const results::QuestionFigures& q = analysis.questions[e.number - 1];
        // The stored number must match its place.
        EXPECT_EQ(q.number, e.number);
        // Every question of this file is counted on all ten tests.
        EXPECT_EQ(q.tests, 10) << e.number;
        // The right answers must equal the count worked by hand.
        EXPECT_EQ(q.rightAnswers, e.rightAnswers) << e.number;
        // The share is the right count over ten; 7 gives 0.7.
        EXPECT_DOUBLE_EQ(q.shareRight, e.rightAnswers / 10.0) << e.number;
        // The chosen counts must match in the order none, 1, 2, 3.
        EXPECT_EQ(q.chosen, e.chosen) << e.number;
        // With everyone right (k = 10) or no one right (k = 0), 10k − k² is 0, and no r exists.
        EXPECT_EQ(q.hasDiscrimination, e.varX > 0) << e.number;
        // r is compared only where it exists.
        if (e.varX > 0) {
            // r is rebuilt from its parts as numerator/√(varX·varY) and must agree within 1e-12.
            EXPECT_NEAR(q.discrimination, e.numerator / std::sqrt(e.varX * e.varY), 1e-12) << e.number;
        }
        // The remark counts are compared first and fatally, so the loop below never indexes past
        // the shorter list.
        ASSERT_EQ(q.remarks.size(), e.remarks.size()) << e.number << ": " << (q.remarks.empty() ? "" : q.remarks[0]);
        // Compared in order, each as a substring.
        for (std::size_t i = 0; i < e.remarks.size(); ++i)
            EXPECT_NE(q.remarks[i].find(e.remarks[i]), std::string::npos) << e.number << ": " << q.remarks[i];
    }
    // Rounds r of question 5 to four places: 90/√27300 ≈ −0.54471, ×10000 gives −5447.1, lround
    // makes it −5447, back to −0.5447.
    EXPECT_DOUBLE_EQ(std::lround(analysis.questions[4].discrimination * 10000) / 10000.0, -0.5447);

    // The same figures as the teacher reads them.
    const ProgramRun run = Tool({ "--questions", folder / "Zyx_vopr.txt", folder / "Результаты" });
    // S12's record of another question file is flagged; S11's broken-off test is not.
    EXPECT_EQ(run.status, 1) << run.out << run.err; // the record of another question file is flagged
    // The header counts only the ten finished tests of this question file.
    EXPECT_NE(run.out.find("Анализ вопросов по 10 законченным тестам с этим файлом вопросов:"), std::string::npos) << run.out;
    // Question 5's row: right option 1, 70% right, the chosen counts, and r rounded to two places
    // with a decimal comma, −0.5447 shown as -0,54.
    EXPECT_NE(run.out.find("5       1       70%    7       3       0       0           -0,54"), std::string::npos) << run.out;
    // The verdict comes with its advice appended after a dash.
    EXPECT_NE(run.out.find("Вопрос 1: верно отвечают почти все (100%): вопрос «Вопрос 1» слишком лёгкий — сделайте "
                           "неверные варианты правдоподобнее."), std::string::npos) << run.out;
    // With ten finished tests the notice about too few tests must not appear.
    EXPECT_EQ(run.out.find("Выводы о вопросах делаются"), std::string::npos) << run.out;
}

// With nine students, every figure is still worked out but no verdict drawn from the figures is
// made. A question with no "+" is still reported, since that follows from the file alone.
TEST(Tool, BelowTenFinishedTestsTheFiguresAreShownButNoVerdict)
{
    // A fresh folder for the shorter class.
    ScratchFolder folder;
    // Only S01 to S09 are written.
    const results::QuestionKey key = WriteClass(folder, 9, [](std::size_t i) { return "r" + std::to_string(i) + ".txt"; });
    // Reads and analyses the nine tests in one step.
    const results::Analysis analysis = results::AnalyseQuestions(results::ReadJournal(folder / "Результаты", key), key);
    // Nine finished tests are counted.
    EXPECT_EQ(analysis.tests, 9);
    // Checks each question's remarks and counts.
    for (const results::QuestionFigures& q : analysis.questions) {
        // Question 15 keeps its one remark about no option marked; every other question has none.
        EXPECT_EQ(q.remarks.size(), q.number == 15 ? 1u : 0u) << q.number;
        // Figures are still gathered for every question.
        EXPECT_GT(q.tests, 0);
    }
    // All nine chose option 1 on question 1, which is right.
    EXPECT_EQ(analysis.questions[0].rightAnswers, 9);
    // The folder and question file are passed explicitly.
    const ProgramRun run = Tool({ "--questions", folder / "Zyx_vopr.txt", folder / "Результаты" });
    // No file is flagged, so status 0.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The notice gives the threshold of 10 and the actual 9.
    EXPECT_NE(run.out.find("Выводы о вопросах делаются, когда законченных тестов не меньше 10, а их 9: пока показаны только "
                           "цифры."), std::string::npos) << run.out;
    // The unmarked question is still named in the output.
    EXPECT_NE(run.out.find("Вопрос 15: ни один вариант не отмечен «+»"), std::string::npos) << run.out;
    // No verdict line appears for question 1, though it would be "too easy" at ten tests.
    EXPECT_EQ(run.out.find("Вопрос 1: "), std::string::npos) << run.out;
}

// The report must depend only on the records' contents, not on the files' names, their order or
// the folder holding them.
TEST(Tool, RenamingReorderingOrCopyingTheRecordFilesChangesNoFigure)
{
    // The same class under its names, under names in the reverse order, under random-looking
    // names, and with every file copied to a second folder.
    std::vector<std::string> outputs;
    // For i = 0 to 9, the third naming gives 0, 919, 838, 757, 676, 595, 514, 433, 352 and 271,
    // all different, so no file overwrites another.
    const std::vector<std::function<std::string(std::size_t)>> namings = {
        [](std::size_t i) { return "r" + std::to_string(i) + ".txt"; },
        [](std::size_t i) { return "r" + std::to_string(99 - i) + ".txt"; },
        [](std::size_t i) { return std::to_string((i * 7919) % 1000) + "-x.txt"; },
    };
    // Each naming gets a fresh folder and a full class of ten.
    for (const auto& naming : namings) {
        // A new folder for this naming.
        ScratchFolder folder;
        // Writes the ten records under names from this naming.
        WriteClass(folder, 10, naming);
        // Runs on «Результаты» with the made-up question file.
        const ProgramRun run = Tool({ "--questions", folder / "Zyx_vopr.txt", folder / "Результаты" });
        // No findings for any naming.
        EXPECT_EQ(run.status, 0) << run.out;
        // Kept to be compared whole with the first naming's output.
        outputs.push_back(run.out);
    }
    {
        // A separate folder for the copy case.
        ScratchFolder folder;
        // The plain r0 to r9 names.
        WriteClass(folder, 10, namings[0]);
        ::mkdir((folder / "copy").c_str(), 0755);
        // Copies every file byte for byte into the second folder.
        for (const std::string& name : Names(folder / "Результаты"))
            WriteText(folder / ("copy/" + name), ReadText(folder / ("Результаты/" + name)));
        // The same question file, read from a second folder.
        const ProgramRun run = Tool({ "--questions", folder / "Zyx_vopr.txt", folder / "copy" });
        // Its output must equal the plain run's.
        outputs.push_back(run.out);
    }
    // Guards against equality of outputs that lack the analysis table.
    ASSERT_NE(outputs[0].find("Различение"), std::string::npos);
    // Since the outputs are compared whole, the report of a clean class must carry neither the
    // folder's path nor the files' names.
    for (std::size_t i = 1; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i], outputs[0]) << i;
}

// Each text maps to its CSV field exactly. Every field is quoted, inner quotes are doubled,
// control characters become \xNN, and a first character of =, +, - or @, or a tab or CR, gets a
// leading apostrophe.
TEST(ToolCsv, TextFieldsAreQuotedAndThoseASpreadsheetWouldReadAsFormulasStayText)
{
    // Every text is quoted, so that an import splitting at commas and tabs too keeps the columns;
    // control characters are shown as codes.
    const std::pair<const char*, const char*> cases[] = {
        { "Иванов Иван", "\"Иванов Иван\"" },
        { "Иванов, Иван", "\"Иванов, Иван\"" },
        { "=1+1", "\"'=1+1\"" },
        { "+7", "\"'+7\"" },
        { "-5", "\"'-5\"" },
        { "@SUM(A1)", "\"'@SUM(A1)\"" },
        { "\tИван", "\"'\\x09Иван\"" },
        { "\rИван", "\"'\\x0dИван\"" },
        { "Иван\nПётр", "\"Иван\\x0aПётр\"" },
        { "Иван; Пётр", "\"Иван; Пётр\"" },
        { "Иван \"Ваня\"", "\"Иван \"\"Ваня\"\"\"" },
        { "=\"a\";b", "\"'=\"\"a\"\";b\"" },
        { "", "\"\"" },
        { "9-А", "\"9-А\"" },
    };
    // Each pair is checked on its own, so one failure does not hide the others.
    for (const auto& [text, field] : cases)
        EXPECT_EQ(results::CsvField(text), field) << text;
}

namespace {

// A record as the program writes it for a test broken off after `answered` questions, with the
// question on screen at that moment noted (its right option, nothing chosen) and the rest never
// reached ("верный 0, выбран 0").
JournalRecord BrokenOff(int answered)
{
    // The sample question file's right options.
    const std::array<int, 15> right = SampleRight();
    // Starts from the sound record, then breaks it off.
    JournalRecord record = SoundRecord(SampleSha(), right);
    // The test ends unfinished.
    record.finished = false;
    // A broken-off test carries grade 0.
    record.grade = 0;
    // Each question falls before, at or after the break.
    for (int i = 0; i < 15; ++i) {
        // Answered questions are right at even indexes and wrong at odd ones. The one at
        // `answered` keeps its right option with nothing chosen, and the rest stay empty.
        if (i < answered)
            record.answers[i] = { right[i], i % 2 == 0 ? right[i] : right[i] % 3 + 1 };
        else if (i == answered)
            record.answers[i] = { right[i], 0 };
        else
            record.answers[i] = {};
    }
    // For answered = 7, indexes 0, 2, 4 and 6 are right, so the score is 4.
    record.score = results::ScoreOf(record.answers, right);
    // Returned for the caller to name and date.
    return record;
}

// The writer's name form: the time stamp, the computer, and 32 hex digits.
std::string WriterName(const std::string& stamp, const std::string& computer)
{
    // The fixed hex part keeps names predictable; one test changes one digit to tell two files
    // apart.
    return stamp + "-" + computer + "-0123456789abcdef0123456789abcdef.txt";
}

}

// Records as written on each platform, finished or broken at any point, must pass every check.
TEST(Tool, HonestRecordsOfLinuxAndWindowsFinishedOrBrokenOffGiveNoRemark)
{
    // The record folder under its default name.
    ScratchFolder folder;
    ::mkdir((folder / "Результаты").c_str(), 0755);
    ::symlink(SampleQuestionFile().c_str(), (folder / "Zyx_vopr.txt").c_str());
    // Linux: a finished test and tests broken off at the first, the seventh and the last question.
    JournalRecord linux = SoundRecord(SampleSha(), SampleRight());
    // The sound record ends at 14:31:40 on class-07, so this stamp and computer match its
    // contents.
    WriteText(folder / ("Результаты/" + WriterName("20261217-143140", "class-07")), FormatRecord(linux));
    // Breaks at the first, the seventh and the fifteenth question.
    for (const int answered : { 1, 7, 14 }) {
        // A record broken off after `answered` questions.
        JournalRecord broken = BrokenOff(answered);
        // A name of its own for each broken record.
        broken.name = "Прерванный " + std::to_string(answered);
        // The end in the record matches the time in its name.
        broken.end = "2026-12-17T14:31:" + std::to_string(10 + answered) + "+03:00";
        // For answered = 7 the stamp is 20261217-143117, matching an end of 14:31:17.
        WriteText(folder / ("Результаты/" + WriterName("20261217-1431" + std::to_string(10 + answered), "class-07")),
            FormatRecord(broken));
    }
    // Windows: another time zone, a computer name in capitals with a character the file name
    // cannot hold.
    JournalRecord windows = SoundRecord(SampleSha(), SampleRight());
    // The Windows student.
    windows.name = "Петров Пётр";
    // The computer name has a character that the file name cannot hold.
    windows.computer = "КАБИНЕТ_12.CLASS-08";
    // +05:00, another zone than the Linux records.
    windows.start = "2026-12-17T16:20:05+05:00";
    // The stamp below, 163140, follows this local end time.
    windows.end = "2026-12-17T16:31:40+05:00";
    // SafeComputerName turns the recorded computer into the form the file name carries.
    WriteText(folder / ("Результаты/" + WriterName("20261217-163140", SafeComputerName(windows.computer))), FormatRecord(windows));
    // A Windows record that a copy turned into CR LF lines.
    JournalRecord copied = windows;
    // Another student.
    copied.name = "Сидоров Сидор";
    // Sets CR LF line ends on the copy.
    copied.crlf = true;
    // The same stamp and computer as the record above.
    std::string copiedName = WriterName("20261217-163140", SafeComputerName(windows.computer));
    // size() − 5 is the last hex digit before ".txt", so this file does not overwrite the Windows
    // one.
    copiedName[copiedName.size() - 5] = '0'; // another random part
    // Written beside the other records.
    WriteText(folder / ("Результаты/" + copiedName), FormatRecord(copied));

    // No arguments: the defaults in the folder are used.
    const ProgramRun run = Tool({}, folder.Path());
    // Nothing is flagged, so status 0.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Every record passes.
    EXPECT_NE(run.out.find("Замечаний нет"), std::string::npos) << run.out;
    // A broken-off test scores only what it was shown: 7 answered, every other one right.
    const results::Journal journal = results::ReadJournal(folder / "Результаты", [] {
        // Filled in from the sample question file.
        results::QuestionKey key;
        // The status is ignored here.
        results::ReadQuestionKey(SampleQuestionFile(), key);
        // Handed to ReadJournal.
        return key;
    }());
    // Counts matches so a missing record cannot pass silently.
    int checked = 0;
    for (const results::JournalEntry& entry : journal.entries)
        if (entry.record.name == "Прерванный 7") {
            // Entries carry the score the tool works out, 4 for "Прерванный 7".
            EXPECT_EQ(entry.score, 4);
            // Seven answered plus the one on screen gives 8 shown.
            EXPECT_EQ(results::ShownQuestions(entry.record), 8);
            // Counts the match.
            ++checked;
        }
    // Exactly one record has that name.
    EXPECT_EQ(checked, 1);
}

// Each case alters a sound record into something impossible, or keeps it possible. The ones with a
// finding must exit 1 and name the file; the rest must exit 0.
TEST(Tool, RecordsThatSayWhatCannotBeAreFlagged)
{
    // Hashed once for all cases.
    const std::string sha = SampleSha();
    // The file name, the change to make, and the finding expected.
    struct Case {
        const char* what;
        std::string name;
        // A captureless lambda converts to this plain function pointer.
        void (*change)(JournalRecord&);
        // Marks the cases with no finding.
        const char* finding; // empty for none
    };
    // The end at 14:00:00 comes before the sound record's start.
    const Case cases[] = {
        { "an end before the start", "a.txt", [](JournalRecord& r) { r.end = "2026-12-17T14:00:00+03:00"; },
            "конец теста (2026-12-17T14:00:00+03:00) раньше его начала" },
        { "a grade 5 in 0 seconds", "b.txt", [](JournalRecord& r) {
              // An end equal to the start gives a duration of 0.
              r.end = r.start;
              // Every answer right.
              for (auto& a : r.answers) a.chosen = a.right;
              // A full score.
              r.score = 15;
              // The top grade, consistent with the score, so only the timing is wrong.
              r.grade = 5;
          }, "все 15 вопросов пройдены за 0 секунд" },
        { "a start in 9999", "c.txt", [](JournalRecord& r) {
              // A start in year 9999 lies in the future.
              r.start = "9999-12-17T14:20:05+03:00";
              // The end is kept after the start so only the date is wrong.
              r.end = "9999-12-17T14:31:40+03:00";
          }, "тест начат в будущем (9999-12-17T14:20:05+03:00)" },
        { "a file name of another time", WriterName("20261217-100000", "class-07"), [](JournalRecord&) {},
            "время в имени файла не то, что конец теста в записи" },
        { "a file name of another computer", WriterName("20261217-143140", "class-09"), [](JournalRecord&) {},
            "компьютер в имени файла («class-09») не тот, что в записи («class-07»)" },
        { "a sound record under the writer's name", WriterName("20261217-143140", "class-07"), [](JournalRecord&) {}, "" },
        { "a broken-off test of 0 seconds", "d.txt", [](JournalRecord& r) {
              // Replaces the whole record with one broken off before any answer.
              r = BrokenOff(0);
              // Zero seconds; without answers this is possible, so no finding.
              r.end = r.start;
          }, "" },
    };
    // Each case in its own folder.
    for (const Case& c : cases) {
        // A new folder per case.
        ScratchFolder folder;
        // The sound record to change.
        JournalRecord record = SoundRecord(sha, SampleRight());
        // Applies the change.
        c.change(record);
        // Written under the case's name.
        WriteText(folder / c.name, FormatRecord(record));
        // The folder and question file are given explicitly.
        const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
        // An empty finding has '\0' as its first character, which reads as no finding.
        if (*c.finding) {
            // Status 1 for a finding.
            EXPECT_EQ(run.status, 1) << c.what << ": " << run.out;
            // The finding follows the file name and ": ".
            EXPECT_NE(run.out.find(c.name + ": " + c.finding), std::string::npos) << c.what << ": " << run.out;
        } else {
            // No finding, status 0.
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.out;
        }
    }
}

// Case, spaces, ё/е, a zero-width space and Latin look-alikes are folded, so these nine records
// make three table rows. Each merge of spellings is reported, quoting them.
TEST(Tool, SpellingsOfOneClassAndOneStudentAreOneRowAndTheMergeIsShown)
{
    // The records go straight into the folder.
    ScratchFolder folder;
    // Five spellings of Иванов, two of Ёжиков, and two with no class.
    const std::pair<const char*, const char*> spellings[] = {
        { "9А", "Иванов Иван" },
        { "9а", "иванов  иван" },
        { " 9 А ", "Иванов Иван\u200B" },
        { "9A", "Иванoв Иван" },    // a Latin A in the class, a Latin o in the name
        { "9а", "ИВАНОВ ИВАН" },
        { "9А", "Ёжиков Пётр" },
        { "9а", "Ежиков Петр" },
        { "", "Без Класса" },
        { "", "без класса" },
    };
    // Numbers the files r1 to r9.
    int number = 0;
    // One record per spelling pair.
    for (const auto& [className, name] : spellings) {
        // Starts from the sound record.
        JournalRecord record = SoundRecord(SampleSha(), SampleRight());
        // The class spelling.
        record.className = className;
        // The name spelling.
        record.name = name;
        // Written as r1.txt onward.
        WriteText(folder / ("r" + std::to_string(++number) + ".txt"), FormatRecord(record));
    }
    // Runs on the folder.
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    // Folding spellings raises no finding.
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // All five Иванов records in one row with a count of 5, shown in the first spelling.
    EXPECT_NE(run.out.find("9А     Иванов Иван    5  "), std::string::npos) << run.out;
    // Both Ёжиков records in one row, shown with ё.
    EXPECT_NE(run.out.find("9А     Ёжиков Пётр    2  "), std::string::npos) << run.out;
    // An empty class is shown as "—".
    EXPECT_NE(run.out.find("—      Без Класса     2  "), std::string::npos) << run.out;
    // Five rows of students and the header, no more.
    EXPECT_GT(run.out.find("Иванов Иван", run.out.find("Иванов Иван    5") + 1), run.out.find("Один ученик под написаниями"))
        << run.out;
    // Latin look-alikes in a class are named when the merge is reported.
    EXPECT_NE(run.out.find("Класс 9А — одна группа из написаний «9А», «9а», « 9 А », «9A» (латинская A)."),
        std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Один ученик под написаниями «Иванов Иван», «иванов  иван», «Иванов Иван\\u200b», "
                           "«Иванoв Иван» (латинская o), «ИВАНОВ ИВАН»."),
        std::string::npos) << run.out;
    // ё and е are merged for the name.
    EXPECT_NE(run.out.find("Один ученик под написаниями «Ёжиков Пётр», «Ежиков Петр»."), std::string::npos) << run.out;
}

// Escape sequences in a file name and bidi controls in record fields are turned into escapes
// before reaching the terminal or the CSV. This holds with and without --all.
TEST(Tool, ControlCharactersFromTheFolderOrARecordReachNoTerminal)
{
    // The files go straight into the folder.
    ScratchFolder folder;
    // A junk file whose name would clear the screen and rewrite a line, a record whose name turns
    // the text's direction.
    WriteText(folder / "\x1b[2J\x1b]0;x\x07\rЗамечаний нет.txt", "junk\n");
    // A sound record to fill with control characters.
    JournalRecord record = SoundRecord(SampleSha(), SampleRight());
    // U+202E, a direction override, in the name.
    record.name = "Иванов \u202EИван";
    // U+2066, a bidi isolate, in the computer name.
    record.computer = "pc\u2066-1";
    // A file name with a DEL byte and the two-byte UTF-8 form of a C1 control.
    WriteText(folder / "r\x7f\xc2\x9b.txt", FormatRecord(record));
    // Runs once plain and once with --all.
    for (const char* option : { "", "--all" }) {
        // --force lets the second round replace the out.csv written by the first.
        std::vector<std::string> arguments = { "--questions", SampleQuestionFile(), "--csv", folder / "out.csv", "--force",
            folder.Path() };
        // An empty option adds nothing.
        if (*option)
            arguments.insert(arguments.begin(), option);
        // Runs in "/"; every path given is absolute.
        const ProgramRun run = Tool(arguments);
        // The junk file is flagged, so status 1.
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        // Both outputs, the terminal text and the CSV, are checked.
        for (const std::string& text : { run.out, ReadText(folder / "out.csv") }) {
            // Checks each byte of the output.
            for (const unsigned char c : text)
                EXPECT_TRUE(c >= 0x20 || c == '\n' || c == '\r') << int(c) << ": " << text;
            // The C1 control's two UTF-8 bytes must not pass through.
            EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
            // The direction override must not pass through.
            EXPECT_EQ(text.find("\u202E"), std::string::npos) << text;
            // The bidi isolate must not pass through.
            EXPECT_EQ(text.find("\u2066"), std::string::npos) << text;
        }
        // The carriage return in the name is shown as \x0d, so it cannot overwrite the line with a
        // fake «Замечаний нет».
        EXPECT_NE(run.out.find("\\x1b[2J\\x1b]0;x\\x07\\x0dЗамечаний нет.txt: не запись журнала"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Иванов \\u202eИван"), std::string::npos) << run.out;
        // The DEL and the C1 control are escaped in the CSV field.
        EXPECT_NE(ReadText(folder / "out.csv").find("\"r\\x7f\\x9b.txt\""), std::string::npos);
    }
    // --all without --csv, to see the computer and file name columns.
    const ProgramRun all = Tool({ "--all", "--questions", SampleQuestionFile(), folder.Path() });
    // The isolate is escaped in the computer column.
    EXPECT_NE(all.out.find("pc\\u2066-1"), std::string::npos) << all.out;
    // The file name is escaped at the end of its row.
    EXPECT_NE(all.out.find("r\\x7f\\x9b.txt\n"), std::string::npos) << all.out;
}

// 1200 files with the same finding collapse into one line naming the first five, which keeps the
// output short.
TEST(Tool, ManyFilesOfOneFindingAreOneLineWithTheFirstNames)
{
    // A fresh folder for the many files.
    ScratchFolder folder;
    // 1200 files with the same content.
    for (int i = 0; i < 1200; ++i) {
        // Room for the padded name.
        char name[32];
        // The zero-padded numbers sort in numeric order, so the first five are junk-0000 to
        // junk-0004.
        std::snprintf(name, sizeof name, "junk-%04d.txt", i);
        // Not a journal record.
        WriteText(folder / name, "Список класса\n");
    }
    // An empty file is a different finding.
    WriteText(folder / "one.txt", "");
    // Runs on the folder.
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    // Files were flagged.
    EXPECT_EQ(run.status, 1);
    // 1201 is written with a no-break space between thousands.
    EXPECT_NE(run.out.find("Замечания (1\u00A0201 файл):\n"), std::string::npos) << run.out;
    // One line for all 1200 junk files.
    EXPECT_NE(run.out.find("1\u00A0200 файлов: не запись журнала: строка 1: первая строка не называет формат записи "
                           "журнала; первые 5: junk-0000.txt, junk-0001.txt, junk-0002.txt, junk-0003.txt, junk-0004.txt.\n"),
        std::string::npos) << run.out;
    // The empty file is listed apart.
    EXPECT_NE(run.out.find("one.txt: запись оборвана: строка 1: файл пуст.\n"), std::string::npos) << run.out;
    // One line per file would run far past 4000 bytes.
    EXPECT_LT(run.out.size(), 4000u);
}

// --csv refuses a symbolic link or a FIFO even with --force, and refuses an existing file without
// --force. All refusals give status 2 with a message on stderr.
TEST(Tool, TheCsvIsWrittenOnlyAsANewFileFollowingNoLinkAndWaitingOnNoFifo)
{
    // Holds the targets and the records.
    ScratchFolder folder;
    // A file that shares the stem of the default folder name.
    WriteText(folder / "Результаты.txt", SoundText());
    ::mkdir((folder / "box").c_str(), 0755);
    // The one record to export.
    WriteText(folder / "box/r.txt", SoundText());
    // The file the link points at; it must come through unchanged.
    WriteText(folder / "profile", "teacher's own\n");
    ::symlink((folder / "profile").c_str(), (folder / "link.csv").c_str());
    ::mkfifo((folder / "fifo.csv").c_str(), 0666);
    // A file for --force to replace.
    WriteText(folder / "old.csv", "old\n");
    // The target, whether --force is given, and the expected status and message.
    struct Case {
        const char* what;
        std::string output;
        bool force;
        int status;
        const char* text;
    };
    // Every case writes the same box folder to a different target.
    const Case cases[] = {
        { "a link", folder / "link.csv", true, 2, "символическая ссылка" },
        { "a FIFO", folder / "fifo.csv", true, 2, "не обычный файл" },
        { "an existing file", folder / "old.csv", false, 2, "файл уже есть: чтобы заменить его, добавьте --force" },
        { "an existing file with --force", folder / "old.csv", true, 0, "" },
        { "a new file", folder / "new.csv", false, 0, "" },
    };
    // Runs each case.
    for (const Case& c : cases) {
        // The CSV target is the case's own.
        std::vector<std::string> arguments = { "--questions", SampleQuestionFile(), "--csv", c.output, folder / "box" };
        // --force is added for the cases that use it.
        if (c.force)
            arguments.insert(arguments.begin(), "--force");
        // Runs in "/"; the paths given are absolute.
        const ProgramRun run = Tool(arguments);
        // The status for the case.
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        // An empty text is found at position 0 in any stderr, so the cases that succeed pass this
        // check.
        EXPECT_NE(run.err.find(c.text), std::string::npos) << c.what << ": " << run.err;
    }
    // The link was not followed, so its target is untouched.
    EXPECT_EQ(ReadText(folder / "profile"), "teacher's own\n");
    // old.csv was replaced by the CSV, which begins with the UTF-8 byte order mark.
    EXPECT_EQ(ReadText(folder / "old.csv").substr(0, 3), "\xEF\xBB\xBF");
    // The new file is a CSV too.
    EXPECT_EQ(ReadText(folder / "new.csv").substr(0, 3), "\xEF\xBB\xBF");
}

// --open writes the HTML report next to the folder as «Результаты - отчёт.html». It hands that
// name to xdg-open without waiting, and replaces its own report on later runs.
TEST(Tool, OpenWritesTheReportBesideTheFolderAndHandsItToXdgOpen)
{
    // The folder with the defaults.
    ScratchFolder folder;
    ::mkdir((folder / "Результаты").c_str(), 0755);
    // One sound record.
    WriteText(folder / "Результаты/r.txt", SoundText());
    ::symlink(SampleQuestionFile().c_str(), (folder / "Zyx_vopr.txt").c_str());
    // An xdg-open of the test's own that notes what it was given.
    ::mkdir((folder / "bin").c_str(), 0755);
    // The stub writes its arguments to opened.tmp and then renames it. The file `opened` therefore
    // appears only when complete, and the polling below never reads half a note.
    WriteText(folder / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + folder / "opened.tmp" + "\"\nmv \""
            + folder / "opened.tmp" + "\" \"" + folder / "opened\"\n");
    ::chmod((folder / "bin/xdg-open").c_str(), 0755);
    // The tool runs in the folder.
    ProgramOptions options;
    // Relative paths resolve here.
    options.folder = folder.Path();
    // bin comes first in PATH, so the stub is the xdg-open found.
    options.environment = { "PATH=" + folder / "bin" + ":/usr/bin:/bin" };
    // Twice, so the second run meets the first run's report.
    for (int run = 0; run < 2; ++run) {
        // The second run replaces the report of the first.
        ::unlink((folder / "opened").c_str());
        // Only --open, with every default.
        const ProgramRun tool = RunProgram({ RESULTS_PATH, "--open" }, options);
        // Both runs succeed.
        ASSERT_EQ(tool.status, 0) << tool.out << tool.err;
        // The report exists with its title.
        EXPECT_NE(ReadText(folder / "Результаты - отчёт.html").find("<title>Журнал класса: результаты теста</title>"),
            std::string::npos);
        // xdg-open is not waited for: the note is awaited, within a bound.
        std::string opened;
        // Polls up to 500 times at 10 ms each, about 5 s in all.
        for (int i = 0; i < 500 && opened.empty(); ++i) {
            // Empty until the stub has renamed its note.
            opened = ReadText(folder / "opened");
            // Waits before the next look.
            if (opened.empty())
                ::usleep(10000);
        }
        // xdg-open gets the name relative to the folder, as one argument.
        EXPECT_EQ(opened, "Результаты - отчёт.html\n");
    }
    // An explicit --html is never replaced without --force.
    const ProgramRun again = RunProgram({ RESULTS_PATH, "--open", "--html", "Результаты - отчёт.html" }, options);
    // An explicit --html names an existing file, and without --force that is refused with status
    // 2.
    EXPECT_EQ(again.status, 2);
    // The message says how to replace it.
    EXPECT_NE(again.err.find("добавьте --force"), std::string::npos) << again.err;
}

// A record whose file owner differs from the login written inside is flagged. When every file has
// one owner, the comparison is skipped and that is said once.
TEST(Tool, ARecordOwnedByAnotherAccountThanTheOneInsideIsFlagged)
{
    // chown to other accounts needs root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other accounts needs root";
    // The files go straight into the folder.
    ScratchFolder folder;
    // nobody's own record, a record nobody wrote claiming to be uchenik's, and root's own.
    const std::pair<const char*, uid_t> records[] = { { "nobody", 65534 }, { "uchenik", 65534 }, { "root", 0 } };
    // Numbers the files r1 to r3.
    int number = 0;
    // One record per login.
    for (const auto& [login, owner] : records) {
        // Starts from the sound record.
        JournalRecord record = SoundRecord(SampleSha(), SampleRight());
        // The login written inside.
        record.login = login;
        // A name of its own for each.
        record.name = std::string("Ученик ") + login;
        // r1.txt, r2.txt, r3.txt.
        const std::string name = folder / ("r" + std::to_string(++number) + ".txt");
        // Written, then given away.
        WriteText(name, FormatRecord(record));
        // Gives the file to the chosen owner.
        ASSERT_EQ(::chown(name.c_str(), owner, owner), 0);
    }
    // Runs on the folder.
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    // r2 is flagged.
    EXPECT_EQ(run.status, 1) << run.out;
    // Only r2.txt: owned by nobody but claiming uchenik.
    EXPECT_NE(run.out.find("Замечания (1 файл):\nr2.txt: запись создана учётной записью nobody, а в ней написано uchenik: "
                           "её, вероятно, написал другой ученик."), std::string::npos) << run.out;

    // Every record of one owner that is not every student's, as on a share mounted by one
    // account: said once, nothing flagged.
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(::chown((folder / ("r" + std::to_string(i) + ".txt")).c_str(), 65534, 65534), 0);
    // Runs again with one owner for all.
    const ProgramRun shared = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    // Nothing is flagged.
    EXPECT_EQ(shared.status, 0) << shared.out;
    // No finding.
    EXPECT_NE(shared.out.find("Замечаний нет"), std::string::npos) << shared.out;
    // The skip is noted with the one owner's name.
    EXPECT_NE(shared.out.find("Владельцы файлов не сравнивались с учётными записями в записях: все записи принадлежат "
                              "одной учётной записи (nobody)"), std::string::npos) << shared.out;
}

// One student recorded from two accounts is flagged on both files. Two identical records are
// flagged as a copy, and the copy is left out of the analysis.
TEST(Tool, AStudentOfTwoAccountsAndACopiedRecordAreFlagged)
{
    // The files go straight into the folder.
    ScratchFolder folder;
    // The sound record, whose login the finding quotes as ivanov.
    JournalRecord ivanov = SoundRecord(SampleSha(), SampleRight());
    // The first record.
    WriteText(folder / "a.txt", FormatRecord(ivanov));
    // The same student (another spelling) from petrova's account, an hour later.
    JournalRecord fromPetrova = ivanov;
    // Another spelling that folds to the same student.
    fromPetrova.name = "иванов иван";
    // Another account.
    fromPetrova.login = "petrova";
    // An hour after the first test.
    fromPetrova.start = "2026-12-17T15:20:05+03:00";
    // So it is a second test, not a copy.
    fromPetrova.end = "2026-12-17T15:31:40+03:00";
    // The second record.
    WriteText(folder / "b.txt", FormatRecord(fromPetrova));
    // Another student's record copied under a second name.
    JournalRecord petrova = SoundRecord(SampleSha(), SampleRight());
    // The student's name.
    petrova.name = "Петрова Анна";
    // Another account again.
    petrova.login = "petrova2";
    // Every answer made right.
    for (auto& answer : petrova.answers)
        answer.chosen = answer.right;
    // A full score.
    petrova.score = 15;
    // The top grade.
    petrova.grade = 5;
    // The original.
    WriteText(folder / "c.txt", FormatRecord(petrova));
    // Identical content under another name.
    WriteText(folder / "d.txt", FormatRecord(petrova));

    // Runs on the folder.
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), folder.Path() });
    // Files are flagged.
    EXPECT_EQ(run.status, 1) << run.out;
    // Both of Иванов's files are flagged.
    for (const char* name : { "a.txt", "b.txt" })
        EXPECT_NE(run.out.find(std::string(name) + ": тесты ученика «"), std::string::npos) << run.out;
    // The two accounts are listed in the finding.
    EXPECT_NE(run.out.find("записаны из разных учётных записей (ivanov, petrova): кто-то, вероятно, прошёл тест за "
                           "другого."), std::string::npos) << run.out;
    // The first file names its twin.
    EXPECT_NE(run.out.find("c.txt: та же запись лежит и в файле d.txt: одна из них — копия."), std::string::npos) << run.out;
    // The second is taken as the copy.
    EXPECT_NE(run.out.find("d.txt: та же запись, что и в файле c.txt: это копия, в анализ вопросов она не входит."),
        std::string::npos) << run.out;
    // The copy is counted once: three tests in the analysis, not four.
    EXPECT_NE(run.out.find("Анализ вопросов по 3 законченным тестам"), std::string::npos) << run.out;
}

// HtmlText escapes the HTML specials and turns control and bidi characters into escapes. A name, a
// class and a file name carrying markup reach the report only escaped.
TEST(ToolHtml, TextsFromRecordsAreEscapedInTheReport)
{
    // The five specials become entities; ESC and U+202E become escapes.
    EXPECT_EQ(results::HtmlText("<b>&\"'\x1b\u202E"), "&lt;b&gt;&amp;&quot;&#39;\\x1b\\u202e");
    // The folder for the record.
    ScratchFolder folder;
    // A sound record to fill with markup.
    JournalRecord record = SoundRecord(SampleSha(), SampleRight());
    // A script tag in the name.
    record.name = "<script>alert(1)</script>";
    // A quote in the class.
    record.className = "9\"А";
    // A tag in the file name.
    WriteText(folder / "r<i>.txt", FormatRecord(record));
    // The report is written into the same folder.
    const ProgramRun run = Tool({ "--questions", SampleQuestionFile(), "--html", folder / "report.html", folder.Path() });
    // The report was written.
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole report.
    const std::string html = ReadText(folder / "report.html");
    // No raw script tag.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // The file name's tag is escaped too.
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    // The name appears escaped.
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    // The class cell with its quote escaped.
    EXPECT_NE(html.find("<td>9&quot;А</td>"), std::string::npos);
    // The report declares its encoding.
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
}

namespace {

// A test of the made-up class as the program of format 2 writes it.
JournalRecord MadeUpTestTwo(const results::QuestionKey& key, const std::string& name, const std::string& chosen)
{
    // Starts from a format-1 test with the same choices.
    JournalRecord record = MadeUpTest(key, name, chosen);
    // Format 2.
    record.format = 2;
    // Graded by rule 1.
    record.gradingRule = 1;
    // Each answer carries its question's digest from the key, so questions can be matched one by
    // one.
    for (int i = 0; i < 15; ++i)
        record.answers[i].digest = key.digests[i];
    // Returned for the caller.
    return record;
}

}

// Format-2 records are matched to the question file question by question. Editing question 5 drops
// only its row's tests, while format-1 records still need the whole file to match.
TEST(Tool, EditingOneQuestionKeepsTheOtherFourteenInTheAnalysisOfRecordsOfFormatTwo)
{
    // A fresh folder.
    ScratchFolder folder;
    // The question file before the edit.
    WriteText(folder / "old.txt", MadeUpQuestions());
    // The key before the edit.
    results::QuestionKey old;
    // Read from the unedited file.
    ASSERT_EQ(results::ReadQuestionKey(folder / "old.txt", old), 0);
    ::mkdir((folder / "Результаты").c_str(), 0755);
    // Ten format-2 records made against the old key.
    for (std::size_t i = 0; i < 10; ++i)
        WriteText(folder / ("Результаты/r" + std::to_string(i) + ".txt"),
            FormatRecord(MadeUpTestTwo(old, kClass[i].first, kClass[i].second)));
    // The teacher then edits one word of question 5.
    std::string edited = MadeUpQuestions();
    // The question line to change.
    const std::string five = "?Вопрос 5\n";
    // Changes only the text of question 5.
    edited.replace(edited.find(five), five.size(), "?Вопрос пять\n");
    // Written under the default name.
    WriteText(folder / "Zyx_vopr.txt", edited);
    results::QuestionKey key;
    // The key after the edit.
    ASSERT_EQ(results::ReadQuestionKey(folder / "Zyx_vopr.txt", key), 0);
    // The whole-file hash changed.
    ASSERT_NE(key.sha256, old.sha256);
    // Question 4's digest is untouched.
    EXPECT_EQ(key.digests[3], old.digests[3]);
    // Question 5's digest changed.
    EXPECT_NE(key.digests[4], old.digests[4]);

    // Read against the edited key.
    const results::Journal journal = results::ReadJournal(folder / "Результаты", key);
    // Analysed against the edited key.
    const results::Analysis analysis = results::AnalyseQuestions(journal, key);
    // All ten tests count despite the new hash.
    EXPECT_EQ(analysis.tests, 10);
    // The fourteen unchanged questions keep their figures, the changed one stands on no test.
    const results::Analysis before = results::AnalyseQuestions(results::ReadJournal(folder / "Результаты", old), old);
    // Compares each question with the analysis under the old key.
    for (int q = 0; q < 15; ++q) {
        // Question 5.
        if (q == 4) {
            // No test counts for it.
            EXPECT_EQ(analysis.questions[q].tests, 0);
            // All ten were taken before the change.
            EXPECT_EQ(analysis.questions[q].changedIn, 10);
            // The other checks do not apply to it.
            continue;
        }
        // Each unchanged question keeps all ten tests.
        EXPECT_EQ(analysis.questions[q].tests, 10) << q;
        // The same right count as before.
        EXPECT_EQ(analysis.questions[q].rightAnswers, before.questions[q].rightAnswers) << q;
        // The same r as before.
        EXPECT_DOUBLE_EQ(analysis.questions[q].discrimination, before.questions[q].discrimination) << q;
    }
    // Every default: Zyx_vopr.txt and «Результаты».
    const ProgramRun run = Tool({}, folder.Path());
    // No file is flagged.
    EXPECT_EQ(run.status, 0) << run.out;
    // No finding.
    EXPECT_NE(run.out.find("Замечаний нет"), std::string::npos) << run.out;
    // The changed question is noted.
    EXPECT_NE(run.out.find("Вопрос 5 изменён после 10 законченных тестов: в его строке они не считаются."),
        std::string::npos) << run.out;
    // The analysis table is still shown.
    EXPECT_NE(run.out.find("Различение  Тестов"), std::string::npos) << run.out;
    // The HTML report succeeds too.
    ASSERT_EQ(Tool({ "--html", folder / "report.html" }, folder.Path()).status, 0);
    EXPECT_NE(ReadText(folder / "report.html").find("Вопрос изменён после 10 законченных тестов: цифры — по 0 тестам"),
        std::string::npos);

    // Records of format 1 keep their whole-file comparison.
    WriteText(folder / "Результаты/old-format.txt", FormatRecord(MadeUpTest(old, "S11", "111111111111111")));
    // A format-1 record against the edited file.
    const ProgramRun withOld = Tool({}, folder.Path());
    // Status 1: the record is flagged.
    EXPECT_EQ(withOld.status, 1);
    // Format 1 needs the whole file to match.
    EXPECT_NE(withOld.out.find("old-format.txt: тест шёл по другому файлу вопросов"), std::string::npos) << withOld.out;
}

// A format-2 record broken off counts only its shown questions. One graded by an unknown rule
// keeps its grade, is shown with that rule's number, and is left out of the analysis.
TEST(Tool, ARecordOfFormatTwoIsJudgedByItsOwnRuleAndItsQuestionsNotShown)
{
    // A fresh folder.
    ScratchFolder folder;
    // The made-up question file.
    WriteText(folder / "Zyx_vopr.txt", MadeUpQuestions());
    // Its key.
    results::QuestionKey key;
    // Read from that file.
    ASSERT_EQ(results::ReadQuestionKey(folder / "Zyx_vopr.txt", key), 0);
    ::mkdir((folder / "Результаты").c_str(), 0755);
    // Broken off at question 4: three answered, the fourth on screen, the rest never shown.
    JournalRecord broken = MadeUpTestTwo(key, "S01", "111000000000000");
    // Marks the test as broken off.
    broken.finished = false;
    // A broken-off test carries grade 0.
    broken.grade = 0;
    // From index 4 on, each answer is emptied; index 3 keeps right 1 with nothing chosen, the
    // question on screen.
    for (int i = 4; i < 15; ++i)
        broken.answers[i] = { 0, 0, false, "" };
    // Three right answers, matching what they give.
    broken.score = 3;
    // The broken record.
    WriteText(folder / "Результаты/broken.txt", FormatRecord(broken));
    // A record graded by a later rule, which this tool does not know: its grade stands.
    JournalRecord later = MadeUpTestTwo(key, "S02", "111111111111111");
    // A rule number above 1.
    later.gradingRule = 2;
    // The recorded grade, which stands.
    later.grade = 4;
    // The later-rule record.
    WriteText(folder / "Результаты/later.txt", FormatRecord(later));
    // Lists every test.
    const ProgramRun run = Tool({ "--all" }, folder.Path());
    // No file is flagged.
    EXPECT_EQ(run.status, 0) << run.out;
    // No finding.
    EXPECT_NE(run.out.find("Замечаний нет"), std::string::npos) << run.out;
    // The grade is shown with its rule.
    EXPECT_NE(run.out.find("4 по правилам 2"), std::string::npos) << run.out;
    // Read against the key.
    const results::Journal journal = results::ReadJournal(folder / "Результаты", key);
    // Both records are read.
    ASSERT_EQ(journal.entries.size(), 2u);
    // entries[0] is expected to be the broken record: three answered and the fourth on screen make
    // 4 shown.
    EXPECT_EQ(results::ShownQuestions(journal.entries[0].record), 4);
    // Three right.
    EXPECT_EQ(journal.entries[0].score, 3);
    // The record graded by another rule stays out of the analysis.
    EXPECT_EQ(results::AnalyseQuestions(journal, key).tests, 0);
}
