// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/Journal.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/LocalTime.h"
#include "platform/SystemNames.h"
#include "quiz/Grading.h"
#include "quiz/Question.h"

#include <filesystem>

using namespace platform;

namespace quiz {

bool JournalFolderPresent()
{
    return NameExists(kJournalFolder);
}

TJournal::TJournal()
    : m_on(JournalFolderPresent())
{
    m_pollTimer.SetInterval(static_cast<int>(kPollInterval.count()));
    m_pollTimer.OnTimer = [this] { Poll(); };
    m_checkTimer.SetInterval(0);
    m_checkTimer.OnTimer = [this] {
        m_checkTimer.SetEnabled(false);
        const FolderCheck check = CheckDropBoxFolderWithin(kJournalFolder, ComputerName());
        if (!check.writable)
            Application->ShowWarning(check.message);
    };
}

TJournal::~TJournal()
{
    // The program is ending: nobody is left to be told, but a record that is being written is
    // given the rest of its time to reach the disk.
    for (Pending& pending : m_writes) {
        const auto left = pending.deadline - std::chrono::steady_clock::now();
        if (left > left.zero())
            pending.write->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }
}

void TJournal::CheckFolderWhenRunning()
{
    if (m_on)
        m_checkTimer.SetEnabled(true);
}

void TJournal::Write(const JournalRecord& record)
{
    m_writes.push_back({ std::make_unique<DropBoxWrite>(kJournalFolder, FormatRecord(record), record.computer,
                             std::time(nullptr)),
        std::chrono::steady_clock::now() + kWriteLimit, record.finished });
    m_pollTimer.SetEnabled(true);
}

void TJournal::Poll()
{
    // The writes that have ended, or whose time is up, leave the list before any box opens: the
    // box runs an event loop of its own, in which this timer ticks again.
    const auto now = std::chrono::steady_clock::now();
    for (auto pending = m_writes.begin(); pending != m_writes.end();) {
        if (pending->write->Wait(std::chrono::milliseconds(0)) || now >= pending->deadline) {
            DropBoxResult result = pending->write->Result();
            if (!result.recorded)
                m_failures.push_back(pending->finished ? result.message + " Баллы и оценка остаются на экране."
                                                       : std::move(result.message));
            pending = m_writes.erase(pending);
        } else {
            ++pending;
        }
    }
    if (m_writes.empty() && m_failures.size() <= 1)
        m_pollTimer.SetEnabled(false);
    if (!m_failures.empty()) {
        // Said as the program says every failure, in the error box; one failure a tick, so that
        // two failed writes give two boxes.
        std::string message = std::move(m_failures.front());
        m_failures.erase(m_failures.begin());
        throw Exception(message);
    }
}

JournalRecord NewRecord()
{
    JournalRecord record;
    record.format = kRecordFormatVersion;
    record.gradingRule = kGradingRuleVersion;
    // Every question counts as not shown until the test reads it.
    for (RecordAnswer& answer : record.answers)
        answer.shown = false;
    record.programVersion = PASCAL_LOOPS_VERSION;
    record.login = LoginName();
    record.computer = ComputerName();
    return record;
}

void JournalTest::Begin(TestSession& session)
{
    record = NewRecord();
    start = std::time(nullptr);
    // The name is UTF-8 on both systems: the path is made from it and read back as UTF-8, not in
    // the system's narrow code page, which on Windows would spoil a Cyrillic folder's name.
    const std::string& name = session.QuestionFile.Name();
    std::error_code error;
    const std::filesystem::path path
        = std::filesystem::absolute(std::filesystem::path(std::u8string(name.begin(), name.end())), error);
    const std::u8string full = path.u8string();
    record.questionFile = error ? name : std::string(full.begin(), full.end());
    recording = session.QuestionFileSha256(record.questionSha256) == 0;
}

void JournalTest::NoteShown(const TestSession& session)
{
    RecordAnswer& answer = record.answers[session.QuestionNumber - 1];
    answer.right = session.RightAnswer;
    answer.shown = true;
    Question question;
    question.text = session.QuestionText;
    question.options = session.Answers;
    question.right = session.RightAnswer;
    answer.digest = QuestionDigest(question);
}

void JournalTest::NoteQuestionRead(const TestSession& session)
{
    if (recording && session.QuestionNumber >= 1 && session.QuestionNumber <= QuestionsPerTest)
        NoteShown(session);
}

void JournalTest::NoteAnswer(const TestSession& session, int chosen)
{
    if (recording && session.QuestionNumber >= 1 && session.QuestionNumber <= QuestionsPerTest) {
        NoteShown(session);
        record.answers[session.QuestionNumber - 1].chosen = chosen;
        ++answered;
    }
}

const JournalRecord& JournalTest::Finish(const TestSession& session, bool finished)
{
    written = true;
    record.start = LocalIso8601(start);
    record.end = LocalIso8601(std::time(nullptr));
    record.finished = finished;
    record.score = session.Score;
    record.grade = finished ? session.Grade : 0;
    return record;
}

}
