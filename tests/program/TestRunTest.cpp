// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/QuestionFileFixtures.h"
#include "tests/support/WindowTestSupport.h"
#include "platform/qt/QtAccess.h"

#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <QTest>

using namespace platform;
using namespace tests;

namespace {

// Fixture over the program's windows whose folder holds the question file named Zyx_vopr.txt; each
// test can overwrite that file before the course window or a TestSession reads it.
class TestRun : public ProgramWindows {
protected:
    void WriteQuestions(const std::vector<Question>& questions, const std::string& lineEnd = "\r\n")
    {
        // Writes the file as Windows-1251 bytes with CR LF line ends unless told otherwise,
        // replacing whatever the fixture or an earlier step put there.
        folder.Write("Zyx_vopr.txt", ToCp1251(QuestionFileText(questions, lineEnd)));
    }

    TRadioButton* Option(int i)
    {
        // Index i is 1-based and must be 1 to 3; anything else reads past the three-element array.
        TRadioButton* options[] = { Form2->RadioButton1, Form2->RadioButton2, Form2->RadioButton3 };
        return options[i - 1];
    }

    // Selects the option the user picks for question n (1-based) and presses "Дальше".
    void Answer(int option)
    {
        // The option's radio button is clicked first so that the press of "Дальше" on the next
        // line is scored against that selection.
        ClickOn(QtWidget(Option(option)));
        ClickOn(QtWidget(Form2->Button2));
    }
};

}

TEST_F(TestRun, ReadQuestionDropsEveryFirstCharacterAndTakesThePlusLineAsTheRightOne)
{
    // Each case is one four-line block written as the whole file: the question line, then three
    // option lines, with the expected texts after the first character of each line is dropped.
    const struct {
        const char* name;
        std::string block;
        const char* question;
        std::array<const char*, 3> options;
        int right;
    } cases[] = {
        { "digit marker", "1Сколько?\n-а\n+б\n-в\n", "Сколько?", { "а", "б", "в" }, 2 },
        { "letter marker", "QКогда?\n+да\n-нет\n-иногда\n", "Когда?", { "да", "нет", "иногда" }, 1 },
        { "blank marker", " Где?\n-тут\n-там\n+везде\n", "Где?", { "тут", "там", "везде" }, 3 },
        { "Cyrillic marker", "ЖКто?\n-я\n+ты\n-он\n", "Кто?", { "я", "ты", "он" }, 2 },
        { "same text marked or not", "?Q\n+same\n-same\n same\n", "Q", { "same", "same", "same" }, 1 },
        { "two plus lines: the last wins", "?Q\n+a\n-b\n+c\n", "Q", { "a", "b", "c" }, 3 },
        { "marker alone", "?\n+\n-\n-\n", "", { "", "", "" }, 1 },
        { "empty lines", "\n\n\n\n", "", { "", "", "" }, 0 },
        { "no plus line", "?Q\n-a\n-b\n-c\n", "Q", { "a", "b", "c" }, 0 },
        { "plus inside a line marks nothing", "?Q\n-a+\n- +b\n-c\n", "Q", { "a+", " +b", "c" }, 0 },
        { "CR LF and a CR inside", "?Q\r\n+a\rb\r\n-c\r\n-d", "Q", { "ab", "c", "d" }, 1 },
    };
    // One session serves every case; StartTest and EndTest around each read show that a reopened
    // file is read from its first block again.
    quiz::TestSession session;
    for (const auto& c : cases) {
        folder.Write("Zyx_vopr.txt", ToCp1251(c.block));
        // A marked block before each case shows that nothing is carried over from it.
        session.RightAnswer = 3;
        session.StartTest();
        session.ReadQuestion();
        // The "CR LF and a CR inside" case shows that a lone CR inside a line is dropped ("+a\rb"
        // gives "ab") and that a last line with no line end, "-d", is still read.
        EXPECT_EQ(session.QuestionText, c.question) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(session.Answers[i], c.options[i]) << c.name << " option " << i + 1;
        // RightAnswer is 0 when no line starts with '+', e.g. the "empty lines" and "no plus line"
        // cases, even though it was set to 3 just before.
        EXPECT_EQ(session.RightAnswer, c.right) << c.name;
        EXPECT_EQ(session.QuestionNumber, 1) << c.name;
        session.EndTest();
    }
}

TEST_F(TestRun, AShortFileGivesEmptyBlocksWithoutErrorAndNothingMarked)
{
    // Only two blocks are written, so questions 3 to 15 run past the end of the file.
    WriteQuestions(NumberedQuestions({ 2, 3 }));
    quiz::TestSession session;
    session.StartTest();
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
        session.ReadQuestion();
        if (n <= 2) {
            EXPECT_EQ(session.QuestionText, "Вопрос номер " + std::to_string(n) + "?");
        } else {
            EXPECT_EQ(session.QuestionText, "") << n;
            EXPECT_EQ(session.Answers, (std::array<std::string, 3> { "", "", "" })) << n;
            EXPECT_EQ(session.RightAnswer, 0) << n;
        }
    }
    // QuestionNumber still counts every read, reaching 15 although thirteen of the reads found
    // nothing.
    EXPECT_EQ(session.QuestionNumber, quiz::QuestionsPerTest);
    session.EndTest();
}

TEST_F(TestRun, TheSameQuestionsReadTheSameInEveryEncodingAndLineEnd)
{
    // One set of questions is used for every encoding, with non-ASCII punctuation in the first
    // question so that each conversion is tested on more than Cyrillic letters.
    std::vector<Question> questions = NumberedQuestions(AnswerKey);
    questions[0].text = "Что выведет цикл «for i := 1 to 3 do write(i)» — № 1?";
    std::string utf8 = QuestionFileText(questions, "\n");
    const std::vector<std::pair<const char*, std::string>> files = {
        { "Windows-1251, CR LF", ToCp1251(QuestionFileText(questions, "\r\n")) },
        { "Windows-1251, LF", ToCp1251(utf8) },
        { "UTF-8", utf8 },
        { "UTF-8 with byte-order mark", "\xEF\xBB\xBF" + utf8 },
        { "UTF-16 LE", ToUtf16WithMark(QuestionFileText(questions, "\r\n"), true) },
        { "UTF-16 BE", ToUtf16WithMark(utf8, false) },
    };
    for (const auto& [name, bytes] : files) {
        folder.Write("Zyx_vopr.txt", bytes);
        quiz::TestSession session;
        session.StartTest();
        for (const Question& q : questions) {
            session.ReadQuestion();
            EXPECT_EQ(session.QuestionText, q.text) << name;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(session.Answers[i], q.options[i]) << name;
            EXPECT_EQ(session.RightAnswer, q.right) << name;
        }
        session.EndTest();
    }
}

// The sample, a Windows-1251 file, saved again as "Unicode" by a Windows editor: the test asks
// the same fifteen questions with the same options and the same right answers.
TEST_F(TestRun, TheSampleInUtf16GivesTheSameFifteenQuestionsAsInWindows1251)
{
    const auto readTest = [] {
        std::vector<std::array<std::string, 5>> test;
        quiz::TestSession session;
        session.StartTest();
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            session.ReadQuestion();
            test.push_back({ session.QuestionText, session.Answers[0], session.Answers[1], session.Answers[2], std::to_string(session.RightAnswer) });
        }
        session.EndTest();
        return test;
    };
    const auto sample = readTest(); // the fixture put the sample into the folder
    // A non-empty fifteenth question proves the sample really filled all fifteen blocks. Without
    // this check, two runs of empty blocks would also compare equal.
    ASSERT_FALSE(sample[14][0].empty());
    std::ifstream in(std::string(SOURCE_DIR) + "/sample/Zyx_vopr.txt", std::ios::binary);
    // The shipped sample is turned into UTF-8 here so that ToUtf16WithMark can re-encode the same
    // text in both byte orders.
    const std::string utf8 = Convert(std::string(std::istreambuf_iterator<char>(in), {}), "CP1251", "UTF-8");
    for (bool littleEndian : { true, false }) {
        SCOPED_TRACE(littleEndian ? "LE" : "BE");
        folder.Write("Zyx_vopr.txt", ToUtf16WithMark(utf8, littleEndian));
        EXPECT_EQ(readTest(), sample);
    }
}

TEST(TestRunGrade, FollowsTheTableAtEveryEdgeAndAScoreOfZeroIsTwo)
{
    // The grade for each score is grades[score]: 0 to 5 give 2, 6 to 10 give 3, 11 to 13 give 4,
    // and 14 and 15 give 5. For example, score 10 reads grades[10], which is 3.
    const int grades[] = { 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 5, 5 };
    quiz::TestSession session;
    // Starting from Grade 0 and from Grade 5 shows that WorkOutGrade never keeps the previous
    // grade.
    for (int previous : { 0, 5 }) {
        for (int score = 0; score <= 15; ++score) {
            session.Grade = previous;
            session.Score = score;
            session.WorkOutGrade();
            EXPECT_EQ(session.Grade, grades[score]) << "score " << score << " after grade " << previous;
        }
    }
}

TEST_F(TestRun, AWholeTestScoresTheAnswerSheetAndShowsTheScoreAndGradeLines)
{
    WriteQuestions(NumberedQuestions(AnswerKey));
    // The sheet: right on questions 1 to 12 except 4 and 9, wrong on the rest: 10 right.
    std::vector<int> sheet = AnswerKey;
    // x % 3 + 1 maps 1 to 2, 2 to 3 and 3 to 1, so each listed question gets a wrong option. That
    // leaves 15 - 5 = 10 right, which is grade 3.
    for (int wrong : { 4, 9, 13, 14, 15 })
        sheet[wrong - 1] = sheet[wrong - 1] % 3 + 1;
    std::vector<std::string> questionLines;
    bool nextEnabledAtEnd = true;
    std::string scoreLine, gradeLine;
    Form2->PageControl1->SetPageIndex(2);
    // The steps run inside the modal show started below, while the course window is on screen.
    WhenShown([&] {
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            questionLines.push_back(Form2->Label1->Caption());
            EXPECT_EQ(Form2->RadioButton1->Caption(), "Ответ " + std::to_string(n) + ".1");
            EXPECT_EQ(Form2->RadioButton3->Caption(), "Ответ " + std::to_string(n) + ".3");
            EXPECT_EQ(Form2->Label2->Caption(), "");
            EXPECT_TRUE(Form2->Button2->Enabled());
            Answer(sheet[n - 1]);
        }
        // After the fifteenth answer, "Дальше" is disabled; the click below must leave the score
        // line and the last question unchanged.
        nextEnabledAtEnd = Form2->Button2->Enabled();
        scoreLine = Form2->Label2->Caption();
        gradeLine = Form2->Label3->Caption();
        // A finished test stays on screen with its last question; further clicks do nothing.
        ClickOn(QtWidget(Form2->Button2));
        EXPECT_EQ(Form2->Label2->Caption(), scoreLine);
        EXPECT_EQ(Form2->Label1->Caption(), " Вопрос №15. Вопрос номер 15?");
    });
    Form2->ShowModal();
    ASSERT_EQ(questionLines.size(), 15u);
    EXPECT_EQ(questionLines[0], " Вопрос №1. Вопрос номер 1?");
    EXPECT_EQ(questionLines[14], " Вопрос №15. Вопрос номер 15?");
    EXPECT_FALSE(nextEnabledAtEnd);
    EXPECT_EQ(scoreLine, "Вы набрали 10 баллов.");
    EXPECT_EQ(gradeLine, "Ваша оценка 3");
    // The session outlives the modal show, so its score can still be read after the window has
    // closed.
    EXPECT_EQ(Form2->Session.Score, 10);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TestRun, ScoresAtTheGradeEdgesGiveTheirGradeLines)
{
    WriteQuestions(NumberedQuestions(AnswerKey));
    const struct {
        int right;
        const char* grade;
    } cases[] = { { 15, "5" }, { 14, "5" }, { 13, "4" }, { 11, "4" }, { 10, "3" }, { 6, "3" }, { 5, "2" }, { 1, "2" },
        { 0, "2" } };
    Form2->PageControl1->SetPageIndex(2);
    for (const auto& c : cases) {
        std::string scoreLine, gradeLine;
        WhenShown([&] {
            for (int n = 1; n <= quiz::QuestionsPerTest; ++n)
                Answer(n <= c.right ? AnswerKey[n - 1] : AnswerKey[n - 1] % 3 + 1);
            scoreLine = Form2->Label2->Caption();
            gradeLine = Form2->Label3->Caption();
        });
        Form2->ShowModal();
        EXPECT_EQ(scoreLine, "Вы набрали " + std::to_string(c.right) + " баллов.");
        EXPECT_EQ(gradeLine, std::string("Ваша оценка ") + c.grade) << c.right << " right";
    }
}

TEST_F(TestRun, TheNextOpeningStartsAgainAtQuestionOneWithEmptyResultsAndDalsheEnabled)
{
    WriteQuestions(NumberedQuestions(AnswerKey));
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([&] {
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n)
            Answer(AnswerKey[n - 1]);
    });
    Form2->ShowModal();
    // The first opening ends a full, all-right test, so the next opening has a disabled button and
    // a score of 15 to reset.
    ASSERT_FALSE(Form2->Button2->Enabled());
    ASSERT_EQ(Form2->Session.Score, 15);
    WhenShown([&] {
        EXPECT_TRUE(Form2->Button2->Enabled());
        EXPECT_EQ(Form2->Label1->Caption(), " Вопрос №1. Вопрос номер 1?");
        EXPECT_EQ(Form2->Label2->Caption(), "");
        EXPECT_EQ(Form2->Label3->Caption(), "");
        EXPECT_EQ(Form2->Session.Score, 0);
        EXPECT_EQ(Form2->Session.QuestionNumber, 1);
        // Half way through, the window is closed: the test is abandoned.
        for (int n = 1; n <= 7; ++n)
            Answer(AnswerKey[n - 1]);
        // Closing after seven right answers abandons the test with a score of 7; the third opening
        // checks that this partial score is dropped too.
        EXPECT_EQ(Form2->Session.Score, 7);
    });
    Form2->ShowModal();
    WhenShown([&] {
        EXPECT_EQ(Form2->Label1->Caption(), " Вопрос №1. Вопрос номер 1?");
        EXPECT_EQ(Form2->Session.Score, 0);
    });
    Form2->ShowModal();
    EXPECT_TRUE(errors.empty());
}

TEST_F(TestRun, ATestStartedOnTheTheoryPageIsAtQuestionOneOnTheTestingTab)
{
    WriteQuestions(NumberedQuestions(AnswerKey));
    std::string questionLine;
    WhenShown([&] {
        EXPECT_EQ(Form2->PageControl1->PageIndex(), 0);
        auto* tabs = static_cast<QTabWidget*>(QtWidget(Form2->PageControl1));
        // The testing tab is reached with a real mouse click on its tab rectangle, as a user would
        // reach it, not through SetPageIndex. Question 1 must already be loaded when it appears.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(2).center());
        EXPECT_EQ(Form2->PageControl1->PageIndex(), 2);
        questionLine = Form2->Label1->Caption();
    });
    ClickOn(QtWidget(Form1->Button1));
    EXPECT_EQ(questionLine, " Вопрос №1. Вопрос номер 1?");
}

TEST_F(TestRun, TheSelectionIsNeverChangedByTheProgramAndTheFirstOptionLeftScoresTheOnesItIsRightFor)
{
    WriteQuestions(NumberedQuestions(AnswerKey));
    Form2->PageControl1->SetPageIndex(2);
    bool stayedOnTwo = true;
    WhenShown([&] {
        // The first option, selected since the window was built, is left alone for every question.
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            // Nothing resets the selection between questions, so RadioButton1, checked from
            // construction, answers every question.
            EXPECT_TRUE(Form2->RadioButton1->Checked()) << n;
            ClickOn(QtWidget(Form2->Button2));
        }
    });
    Form2->ShowModal();
    // With option 1 left for all fifteen, the score is the number of 1s in the answer key.
    int ones = static_cast<int>(std::count(AnswerKey.begin(), AnswerKey.end(), 1));
    EXPECT_EQ(Form2->Session.Score, ones);
    WhenShown([&] {
        ClickOn(QtWidget(Form2->RadioButton2));
        for (int n = 1; n <= 5; ++n) {
            ClickOn(QtWidget(Form2->Button2));
            // After RadioButton2 is picked, it must stay checked through five presses of "Дальше",
            // with RadioButton1 never selected again.
            stayedOnTwo = stayedOnTwo && Form2->RadioButton2->Checked() && !Form2->RadioButton1->Checked();
        }
    });
    Form2->ShowModal();
    EXPECT_TRUE(stayedOnTwo);
    // The next opening keeps the user's last selection as well.
    WhenShown([&] { stayedOnTwo = stayedOnTwo && Form2->RadioButton2->Checked(); });
    Form2->ShowModal();
    EXPECT_TRUE(stayedOnTwo);
}

TEST_F(TestRun, ABlockWithoutARightAnswerScoresNothingWhateverTheBlockBeforeSaid)
{
    std::vector<Question> questions = NumberedQuestions(AnswerKey);
    // The second block gets no '+' line while the first block's right option is 1. Answering 1 on
    // both must score only once, which shows RightAnswer is not carried over from the previous
    // block.
    questions[1].right = 0;
    WriteQuestions(questions);
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([&] {
        Answer(1);  // question 1: right (1)
        Answer(1);  // question 2: no right answer; option 1 was right before
        EXPECT_EQ(Form2->Session.Score, 1);
    });
    Form2->ShowModal();
}

TEST_F(TestRun, AShortFileStillRunsToQuestionFifteenWithEmptyQuestions)
{
    // Three blocks are written; questions 4 to 15 come up empty. Picking option n for n up to 3
    // matches the key given here, so the score is 3.
    WriteQuestions(NumberedQuestions({ 1, 2, 3 }));
    Form2->PageControl1->SetPageIndex(2);
    std::string lineFour, lineFifteen, option;
    std::string scoreLine;
    WhenShown([&] {
        for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
            if (n == 4)
                lineFour = Form2->Label1->Caption();
            if (n == 15) {
                lineFifteen = Form2->Label1->Caption();
                option = Form2->RadioButton2->Caption();
            }
            Answer(n <= 3 ? n : 1);
        }
        scoreLine = Form2->Label2->Caption();
    });
    Form2->ShowModal();
    // A question that was never read still shows the numbered prefix, with nothing after it.
    EXPECT_EQ(lineFour, " Вопрос №4. ");
    EXPECT_EQ(lineFifteen, " Вопрос №15. ");
    EXPECT_EQ(option, "");
    EXPECT_EQ(scoreLine, "Вы набрали 3 баллов.");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TestRun, WithoutTheQuestionFileTheThreeErrorsComeInTheirOrderAndTheTestNeverFinishes)
{
    // With the file removed, opening the course window records "File not found." before the steps
    // run and leaves the labels as they were built.
    std::remove((folder.Path() + "/Zyx_vopr.txt").c_str());
    std::vector<std::string> atShow;
    std::string questionLine, firstOption;
    Form2->PageControl1->SetPageIndex(2);
    WhenShown([&] {
        atShow = errors;
        questionLine = Form2->Label1->Caption();
        firstOption = Form2->RadioButton1->Caption();
        // Each press of "Дальше" on the unread file adds one "I/O error 104." and leaves
        // QuestionNumber at 0, so the test never reaches its end.
        for (int i = 0; i < 20; ++i)
            ClickOn(QtWidget(Form2->Button2));
        EXPECT_TRUE(Form2->Button2->Enabled());
        EXPECT_EQ(Form2->Session.QuestionNumber, 0);
        EXPECT_EQ(Form2->Session.Score, 0);
    });
    Form2->ShowModal();
    EXPECT_EQ(atShow, (std::vector<std::string> { "File not found." }));
    EXPECT_EQ(questionLine, "");
    EXPECT_EQ(firstOption, "RadioButton1");
    // The 22 errors are "File not found." at index 0, twenty "I/O error 104." at indices 1 to 20,
    // and "I/O error 103." last by the time ShowModal returns.
    ASSERT_EQ(errors.size(), 22u);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(errors[i], "I/O error 104.");
    EXPECT_EQ(errors.back(), "I/O error 103.");

    // Once the file is there, the next opening tries it again from the start.
    WriteQuestions(NumberedQuestions(AnswerKey));
    // The errors are cleared so that the check below covers only the opening made after the file
    // is back.
    errors.clear();
    WhenShown([&] { questionLine = Form2->Label1->Caption(); });
    Form2->ShowModal();
    EXPECT_EQ(questionLine, " Вопрос №1. Вопрос номер 1?");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TestRun, AMissingFileAfterATestLeavesTheLastQuestionOnTheTestingPage)
{
    WriteQuestions(NumberedQuestions(AnswerKey));
    Form2->PageControl1->SetPageIndex(2);
    // One question is answered, so question 2 is on screen when this opening ends.
    WhenShown([&] { Answer(1); });
    Form2->ShowModal();
    std::remove((folder.Path() + "/Zyx_vopr.txt").c_str());
    std::string questionLine;
    WhenShown([&] { questionLine = Form2->Label1->Caption(); });
    Form2->ShowModal();
    // When the file is missing at the next opening, the page keeps question 2 from the previous
    // opening and records only the not-found and 103 errors.
    EXPECT_EQ(questionLine, " Вопрос №2. Вопрос номер 2?");
    EXPECT_EQ(errors, (std::vector<std::string> { "File not found.", "I/O error 103." }));
}
