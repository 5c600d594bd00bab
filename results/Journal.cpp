// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Journal.h"

#include "platform/DropBox.h"
#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "quiz/Grading.h"

#include <algorithm>
#include <memory>

namespace results {

int ScoreOf(const std::array<quiz::RecordAnswer, quiz::QuestionsPerTest>& answers,
    const std::array<int, quiz::QuestionsPerTest>& right)
{
    int score = 0;
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        if (quiz::AnswerScores(answers[i].chosen, right[i]))
            ++score;
    return score;
}

namespace {

std::array<int, quiz::QuestionsPerTest> RecordedRight(const quiz::JournalRecord& record)
{
    std::array<int, quiz::QuestionsPerTest> right {};
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        right[i] = record.answers[i].right;
    return right;
}

}

JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key)
{
    JournalEntry entry;
    entry.fileName = fileName;
    if (platform::IsTemporaryRecordName(fileName)) {
        entry.findings.push_back({ Flag::Temporary, "временный файл прерванной записи: результат этого теста не записан" });
        return entry;
    }
    quiz::RecordReading reading = quiz::ReadRecord(text);
    if (reading.problem == quiz::RecordProblem::NotARecord) {
        entry.findings.push_back({ Flag::NotARecord, "не запись журнала: " + reading.reason });
        return entry;
    }
    if (reading.problem == quiz::RecordProblem::CutOff) {
        entry.findings.push_back({ Flag::CutOff, "запись оборвана: " + reading.reason });
        return entry;
    }
    entry.isRecord = true;
    entry.record = std::move(reading.record);
    const quiz::JournalRecord& record = entry.record;

    const std::array<int, quiz::QuestionsPerTest> recordedRight = RecordedRight(record);
    const int ownScore = ScoreOf(record.answers, recordedRight);
    entry.sameQuestions = record.questionSha256 == key.sha256;
    if (!entry.sameQuestions) {
        entry.findings.push_back({ Flag::OtherQuestions,
            "тест шёл по другому файлу вопросов (SHA-256 " + record.questionSha256.substr(0, 12) + "…)" });
    } else if (recordedRight != key.right) {
        entry.findings.push_back({ Flag::EditedAnswers,
            "верные варианты в записи не те, что в файле вопросов: запись исправлена вручную" });
    }
    if (record.score != ownScore)
        entry.findings.push_back({ Flag::EditedScore, "баллы " + std::to_string(record.score)
            + " не следуют из ответов (по ответам " + std::to_string(ownScore) + "): запись исправлена вручную" });
    const int expectedGrade = record.finished ? quiz::GradeForScore(record.score) : 0;
    if (record.grade != expectedGrade)
        entry.findings.push_back({ Flag::EditedGrade, "оценка " + std::to_string(record.grade)
            + " не следует из баллов " + std::to_string(record.score) + ": запись исправлена вручную" });

    entry.score = entry.sameQuestions ? ScoreOf(record.answers, key.right) : ownScore;
    entry.grade = record.finished ? quiz::GradeForScore(entry.score) : 0;
    return entry;
}

Journal ReadJournal(const std::string& folderName, const QuestionKey& key)
{
    Journal journal;
    platform::ReadableFolder folder;
    std::vector<platform::FolderEntry> listing;
    if (const int error = folder.Open(folderName)) {
        journal.error = error;
        return journal;
    }
    if (const int error = folder.List(listing, true)) {
        journal.error = error;
        return journal;
    }

    auto unreadable = [&journal](const platform::FolderEntry& file, int error) {
        JournalEntry entry;
        entry.fileName = file.name;
        entry.fileOwner = file.owner;
        entry.findings.push_back({ Flag::Unreadable, "файл не прочитан (" + platform::ErrorName(error) + ")" });
        journal.entries.push_back(std::move(entry));
    };
    std::string text;
    for (const platform::FolderEntry& file : listing) {
        if (file.error) {
            unreadable(file, file.error);
            continue;
        }
        if (file.kind == platform::EntryKind::Folder)
            continue;
        if (file.kind != platform::EntryKind::RegularFile && !platform::IsTemporaryRecordName(file.name)) {
            JournalEntry entry;
            entry.fileName = file.name;
            entry.fileOwner = file.owner;
            entry.findings.push_back({ Flag::NotARecord, "не запись журнала: не обычный файл" });
            journal.entries.push_back(std::move(entry));
            continue;
        }
        text.clear();
        if (!platform::IsTemporaryRecordName(file.name)) {
            if (const int error = folder.ReadFile(file.name, quiz::kRecordMaximumSize, text)) {
                unreadable(file, error);
                continue;
            }
        }
        journal.entries.push_back(JudgeFile(file.name, text, key));
        journal.entries.back().fileOwner = file.owner;
    }
    return journal;
}

}
