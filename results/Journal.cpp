// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/Journal.h"

#include "platform/DropBox.h"
#include "platform/posix/Descriptor.h"
#include "quiz/Grading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace results {

int ScoreOf(const std::array<quiz::RecordAnswer, quiz::QuestionsPerTest>& answers,
    const std::array<int, quiz::QuestionsPerTest>& right)
{
    int score = 0;
    // Counts one point for each question where quiz::AnswerScores accepts the chosen option
    // against the given right one.
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        if (quiz::AnswerScores(answers[i].chosen, right[i]))
            ++score;
    return score;
}

int GradeOf(int score)
{
    return quiz::GradeForScore(score);
}

namespace {

std::string ErrorName(int error)
{
    // strerrorname_np gives the symbolic name, such as "ENOENT". For an unknown number it returns
    // null, and the text falls back to "код" and the number.
    const char* name = ::strerrorname_np(error);
    return name ? std::string(name) : "код " + std::to_string(error);
}

std::array<int, quiz::QuestionsPerTest> RecordedRight(const quiz::JournalRecord& record)
{
    std::array<int, quiz::QuestionsPerTest> right {};
    for (int i = 0; i < quiz::QuestionsPerTest; ++i)
        right[i] = record.answers[i].right;
    return right;
}

// Reads a file of the folder whole, never through a symbolic link and never blocking on a FIFO.
// Returns 0 or the errno value; a file larger than any record is read only to its limit.
int ReadSmallFile(int folder, const std::string& name, std::string& text)
{
    // O_NOFOLLOW makes the open fail on a symbolic link. O_NONBLOCK stops the open of a FIFO from
    // waiting for a writer.
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    text.clear();
    const int error = platform::ReadPieces(fd, [&text](std::string_view piece) {
        text.append(piece);
        // Returning false stops reading once the text has grown past kRecordMaximumSize. The text
        // can therefore end up to one piece beyond that size.
        return text.size() <= quiz::kRecordMaximumSize;
    });
    ::close(fd);
    return error;
}

}

JournalEntry JudgeFile(const std::string& fileName, std::string_view text, const QuestionKey& key)
{
    JournalEntry entry;
    entry.fileName = fileName;
    // A temporary file is judged by its name alone. ReadJournal passes it an empty text, and it
    // gets no record.
    if (platform::IsTemporaryRecordName(fileName)) {
        entry.findings.push_back({ Flag::Temporary, "временный файл прерванной записи: результат этого теста не записан" });
        return entry;
    }
    quiz::RecordReading reading = quiz::ReadRecord(text);
    // A file that is not a record, or is cut off, gets one finding and keeps isRecord false, score
    // 0 and grade 0.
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
    // The record's own score is computed against the right options stored in the record.
    // EditedScore therefore checks only that the record agrees with itself, whatever the teacher's
    // key says.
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
    // The expected grade comes from the stored score, not from ownScore. An edited score and an
    // edited grade are therefore each flagged on their own. An unfinished test must carry grade 0.
    const int expectedGrade = record.finished ? GradeOf(record.score) : 0;
    if (record.grade != expectedGrade)
        entry.findings.push_back({ Flag::EditedGrade, "оценка " + std::to_string(record.grade)
            + " не следует из баллов " + std::to_string(record.score) + ": запись исправлена вручную" });

    // When the question file matches, the answers are scored again against the teacher's key. For
    // example, if the record marks option 2 right but the key marks option 1, a chosen 1 counts
    // here even though it did not count in ownScore.
    entry.score = entry.sameQuestions ? ScoreOf(record.answers, key.right) : ownScore;
    entry.grade = record.finished ? GradeOf(entry.score) : 0;
    return entry;
}

Journal ReadJournal(const std::string& folderName, const QuestionKey& key)
{
    Journal journal;
    const int folder = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        journal.error = errno;
        return journal;
    }
    // The listing works on a duplicate descriptor, because closedir closes the descriptor it was
    // given. The original folder descriptor stays open for fstatat and openat below.
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing) {
        journal.error = errno;
        ::close(folder);
        return journal;
    }
    std::vector<std::string> names;
    // errno is cleared before each readdir call. A null result with errno still 0 means the end of
    // the listing, and a nonzero errno means a read error.
    errno = 0;
    while (const dirent* item = ::readdir(listing)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    const int listingError = errno;
    ::closedir(listing);
    if (listingError) {
        journal.error = listingError;
        ::close(folder);
        return journal;
    }
    // Sorting the names makes the order of entries independent of the order the file system lists
    // them in.
    std::sort(names.begin(), names.end());

    std::string text;
    for (const std::string& name : names) {
        struct stat status;
        // AT_SYMLINK_NOFOLLOW reports a symbolic link as a link. Unless its name is a temporary
        // one, it is then caught below as not a regular file.
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            JournalEntry entry;
            entry.fileName = name;
            entry.findings.push_back({ Flag::Unreadable, "файл не прочитан (" + ErrorName(errno) + ")" });
            journal.entries.push_back(std::move(entry));
            continue;
        }
        // Folders inside the journal folder are skipped and leave no entry.
        if (S_ISDIR(status.st_mode))
            continue;
        if (!S_ISREG(status.st_mode) && !platform::IsTemporaryRecordName(name)) {
            JournalEntry entry;
            entry.fileName = name;
            entry.findings.push_back({ Flag::NotARecord, "не запись журнала: не обычный файл" });
            journal.entries.push_back(std::move(entry));
            continue;
        }
        text.clear();
        // Temporary files are never opened, even when they are not regular files. They reach
        // JudgeFile with the cleared, empty text, and JudgeFile flags them by name.
        if (!platform::IsTemporaryRecordName(name)) {
            if (const int error = ReadSmallFile(folder, name, text)) {
                JournalEntry entry;
                entry.fileName = name;
                entry.findings.push_back({ Flag::Unreadable, "файл не прочитан (" + ErrorName(error) + ")" });
                journal.entries.push_back(std::move(entry));
                continue;
            }
        }
        journal.entries.push_back(JudgeFile(name, text, key));
    }
    ::close(folder);
    return journal;
}

}
