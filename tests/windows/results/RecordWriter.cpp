// SPDX-License-Identifier: GPL-3.0-or-later
// Puts records of a class's tests into a journal folder with the journal's real writer, as the
// course window does when a test ends, so that the results tool can be tried on a folder the
// Windows program wrote:
//
//   record_writer FOLDER QUESTIONS COUNT
//
// The records are of COUNT tests of six students of two classes, against the question file
// QUESTIONS: each student's answers right up to a point of its own, every fourth test broken off,
// an hour between tests, the last ending now; scored and graded by the program's own rules. It prints "recorded NAME" for each.

#include "platform/Console.h"
#include "platform/DropBox.h"
#include "quiz/JournalRecord.h"
#include "platform/LocalTime.h"
#include "platform/SystemNames.h"
#include "results/QuestionKey.h"
#include "quiz/Grading.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The names in UTF-8, as the system hands them over: a class folder's name is Cyrillic.
    const std::vector<std::string> arguments = platform::CommandLineArguments(argc, argv);
    if (arguments.size() != 4)
        return 2;
    const std::string folder = arguments[1];
    results::QuestionKey key;
    if (results::ReadQuestionKey(arguments[2], key) != 0)
        return 2;
    const int count = std::atoi(arguments[3].c_str());
    const char* const names[] = { "Ёлкина Анна", "Иванов Иван", "Щукин Пётр", "Абрамова Юлия", "Жуков Олег", "Эйлер Леонард" };
    const char* const classes[] = { "9А", "10Б" };
    const std::time_t now = std::time(nullptr);
    for (int i = 0; i < count; ++i) {
        const std::time_t end = now - static_cast<std::time_t>(count - 1 - i) * 3600;
        // Written as the Windows program writes a new test's record: format 2, with the grading
        // rule's version and each shown question's digest.
        quiz::JournalRecord record;
        record.format = quiz::kRecordFormatVersion;
        record.gradingRule = quiz::kGradingRuleVersion;
        record.programVersion = "1.0";
        record.name = names[i % 6];
        record.className = classes[i % 6 / 3];
        record.login = platform::LoginName();
        record.computer = platform::ComputerName();
        record.start = platform::LocalIso8601(end - 900);
        record.end = platform::LocalIso8601(end);
        record.finished = i % 4 != 3;
        record.questionFile = "Zyx_vopr.txt";
        record.questionSha256 = key.sha256;
        const int rightUpTo = (i * 7) % 16;
        record.score = 0;
        for (int q = 0; q < quiz::QuestionsPerTest; ++q) {
            const int right = key.right[q];
            const int chosen = !record.finished && q >= 10 ? 0 : q < rightUpTo ? right : right % 3 + 1;
            // A test broken off showed its eleventh question and never the ones after it.
            const bool shown = record.finished || q <= 10;
            record.answers[q] = { shown ? right : 0, chosen, shown, shown ? key.digests[q] : std::string() };
            record.score += quiz::AnswerScores(chosen, right) ? 1 : 0;
        }
        record.grade = record.finished ? quiz::GradeForScore(record.score) : 0;
        const platform::DropBoxResult result = platform::WriteToDropBox(folder, quiz::FormatRecord(record), record.computer, end);
        if (!result.recorded) {
            std::printf("failed %d\n%s\n", result.error, result.message.c_str());
            return 1;
        }
        std::printf("recorded %s\n", result.fileName.c_str());
    }
    return 0;
}
