// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InOutError.h"
#include "platform/Sha256.h"
#include "quiz/Grading.h"
#include "quiz/Journal.h"
#include "quiz/Question.h"
#include "quiz/TestSession.h"
#include "tests/support/QuestionFileFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tests;

namespace {

// The questions of a file as a test session reads them, one after the other.
std::vector<quiz::Question> SessionQuestions(quiz::TestSession& session)
{
    std::vector<quiz::Question> questions;
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
        session.ReadQuestion();
        questions.push_back({ session.QuestionText, session.Answers, session.RightAnswer });
    }
    return questions;
}

void ExpectSameQuestions(const std::vector<quiz::Question>& got, const std::vector<Question>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text) << "question " << i + 1;
        EXPECT_EQ(got[i].options, expected[i].options) << "question " << i + 1;
        EXPECT_EQ(got[i].right, expected[i].right) << "question " << i + 1;
    }
}

}

// The rule of a block is the same whether the lines come from the file or from the checker's
// lines: each case's four lines, read both ways, give the hand-written question.
TEST(QuizQuestion, TheBlockRuleGivesTheSameQuestionFromLinesAndFromTheFile)
{
    const struct {
        const char* name;
        std::array<std::string, 4> lines;
        Question expected;
    } cases[] = {
        { "plus on the second", { "?Сколько?", "-а", "+б", "-в" }, { "Сколько?", { "а", "б", "в" }, 2 } },
        { "two plus lines: the last wins", { "?Q", "+a", "-b", "+c" }, { "Q", { "a", "b", "c" }, 3 } },
        { "no plus line", { "?Q", "-a", "-b", "-c" }, { "Q", { "a", "b", "c" }, 0 } },
        { "empty lines", { "", "", "", "" }, { "", { "", "", "" }, 0 } },
        { "a Cyrillic marker is one character", { "ЖКто?", "+я", "Жты", "-он" }, { "Кто?", { "я", "ты", "он" }, 1 } },
        { "plus inside marks nothing", { "?Q", "-a+", "- +b", "-c" }, { "Q", { "a+", " +b", "c" }, 0 } },
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quiz::Question fromLines = quiz::QuestionOfBlock(c.lines[0], { c.lines[1], c.lines[2], c.lines[3] });
        ExpectSameQuestions({ fromLines }, { c.expected });

        folder.Write(quiz::kQuestionFileName, c.lines[0] + "\n" + c.lines[1] + "\n" + c.lines[2] + "\n" + c.lines[3] + "\n");
        std::vector<quiz::Question> fromFile;
        ASSERT_EQ(quiz::ReadTest(quiz::kQuestionFileName, fromFile), 0);
        ASSERT_EQ(fromFile.size(), static_cast<std::size_t>(quiz::QuestionsPerTest));
        ExpectSameQuestions({ fromFile[0] }, { c.expected });
    }
}

// The hash is worked out from the very bytes the questions are read from: a file far longer
// than one read of the reader, with text after the test, hashes as its bytes do and reads the
// same questions as without the hash, in every layout of its bytes.
TEST(QuizReadTest, TheHashIsOfTheBytesTheQuestionsAreReadFrom)
{
    std::vector<Question> questions = NumberedQuestions(AnswerKey);
    questions[3].text = std::string(100000, 'x');
    const std::string text = QuestionFileText(questions, "\r\n") + std::string(200000, '-') + "\r\nafter the test\r\n";
    const std::vector<std::pair<const char*, std::string>> files = {
        { "Windows-1251", ToCp1251(text) },
        { "UTF-8 with its mark", "\xEF\xBB\xBF" + text },
        { "UTF-16 LE", ToUtf16WithMark(text, true) },
        { "empty", "" },
    };
    ScratchFolder folder;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        folder.Write("questions.txt", bytes);
        std::vector<quiz::Question> plain;
        ASSERT_EQ(quiz::ReadTest("questions.txt", plain), 0);
        std::vector<quiz::Question> hashed;
        std::string sha256;
        ASSERT_EQ(quiz::ReadTest("questions.txt", hashed, &sha256), 0);
        EXPECT_EQ(sha256, platform::Sha256Hex(bytes));
        ASSERT_EQ(hashed.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(hashed[i].text, plain[i].text) << i;
            EXPECT_EQ(hashed[i].options, plain[i].options) << i;
            EXPECT_EQ(hashed[i].right, plain[i].right) << i;
        }
        if (bytes.empty())
            continue;
        EXPECT_EQ(hashed[3].text, questions[3].text);
        EXPECT_EQ(hashed[14].right, AnswerKey[14]);
    }
    std::vector<quiz::Question> none;
    std::string sha256;
    EXPECT_EQ(quiz::ReadTest("missing.txt", none, &sha256), platform::kFileNotFound);
    EXPECT_TRUE(sha256.empty());
}

// The journal records the file that the test opened, by its full name and by the hash of the
// bytes it read, not the question file's usual name opened once more: here the current folder
// holds another file under that name.
TEST(QuizJournalTest, RecordsTheFileTheTestOpenedAndHashesWhatItRead)
{
    ScratchFolder folder;
    const std::vector<Question> usual = NumberedQuestions(AnswerKey);
    std::vector<Question> other = NumberedQuestions(std::vector<int>(quiz::QuestionsPerTest, 3));
    other[0].text = "Другой файл";
    folder.Write(quiz::kQuestionFileName, QuestionFileText(usual));
    const std::string otherBytes = QuestionFileText(other);
    folder.Write("другой.txt", otherBytes);

    quiz::TestSession session;
    session.StartTest("другой.txt");
    quiz::JournalTest test;
    test.Begin(session);
    EXPECT_TRUE(test.recording);
    EXPECT_EQ(test.record.questionSha256, platform::Sha256Hex(otherBytes));
    EXPECT_EQ(std::filesystem::path(test.record.questionFile),
        std::filesystem::canonical(std::filesystem::current_path()) / "другой.txt");
    ExpectSameQuestions(SessionQuestions(session), other);
    session.EndTest();

    // The hash needs the file as the test opened it, before a question is read from it.
    session.StartTest();
    session.ReadQuestion();
    std::string hex;
    EXPECT_EQ(session.QuestionFileSha256(hex), platform::kFileNotOpenForInput);
    EXPECT_TRUE(hex.empty());
    session.EndTest();
    EXPECT_EQ(session.QuestionFileSha256(hex), platform::kFileNotOpenForInput);
}

// A whole test through the session and the journal's test: every right option and choice noted,
// the score counted by the rule, the grade by the table, and a record owed only once it is due.
TEST(QuizJournalTest, NotesEveryAnswerAndFinishesWithTheScoreAndTheGrade)
{
    ScratchFolder folder;
    folder.Write(quiz::kQuestionFileName, QuestionFileText(NumberedQuestions(AnswerKey)));
    quiz::TestSession session;
    session.StartTest();
    quiz::JournalTest test;
    test.Begin(session);
    test.record.name = "Иванов Иван";
    test.record.className = "9А";
    test.nameGiven = true;
    EXPECT_FALSE(test.OwesBrokenOffRecord());
    // Right on the first ten questions, option 1 wherever the key is not 1 after that.
    int expectedScore = 0;
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
        session.ReadQuestion();
        test.NoteQuestionRead(session);
        const int key = AnswerKey[n - 1];
        const int chosen = n <= 10 ? key : (key == 1 ? 2 : 1);
        expectedScore += n <= 10 ? 1 : 0;
        if (quiz::AnswerScores(chosen, session.RightAnswer))
            ++session.Score;
        test.NoteAnswer(session, chosen);
        EXPECT_TRUE(test.OwesBrokenOffRecord());
    }
    session.WorkOutGrade();
    const quiz::JournalRecord& record = test.Finish(session, true);
    EXPECT_FALSE(test.OwesBrokenOffRecord());
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(record.score, expectedScore);
    EXPECT_EQ(record.grade, GradeForScore(expectedScore));
    for (int n = 1; n <= quiz::QuestionsPerTest; ++n) {
        EXPECT_EQ(record.answers[n - 1].right, AnswerKey[n - 1]) << n;
        EXPECT_EQ(record.answers[n - 1].chosen == AnswerKey[n - 1], n <= 10) << n;
    }
    const quiz::RecordReading reading = quiz::ReadRecord(quiz::FormatRecord(record));
    EXPECT_EQ(reading.problem, quiz::RecordProblem::None) << reading.reason;
    session.EndTest();
}
