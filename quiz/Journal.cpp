// SPDX-License-Identifier: GPL-3.0-or-later
#include "quiz/Journal.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/LocalTime.h"
#include "platform/SystemNames.h"
#include "quiz/Grading.h"
#include "quiz/Question.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

using namespace platform;

namespace quiz {

bool JournalFolderPresent()
{
    return NameExists(kJournalFolder);
}

// What the start-up's thread finds out, and whether a hand-in runs; shared with the threads,
// which may outlive the journal.
struct TJournal::StartUp {
    mutable std::mutex mutex;
    mutable std::condition_variable known;
    bool presenceKnown = false;
    bool present = false;
    bool checked = false;
    FolderCheck check;
    std::atomic<bool> handingIn { false };
};

namespace {

void HandIn(const std::shared_ptr<TJournal::StartUp>& startUp, const std::string& keptFolder)
{
    HandInKeptRecords(kJournalFolder, keptFolder);
    startUp->handingIn = false;
}

}

TJournal::TJournal()
    : m_startUp(std::make_shared<StartUp>())
    , m_keptFolder(KeptRecordsFolder())
{
    m_pollTimer.SetInterval(static_cast<int>(kPollInterval.count()));
    m_pollTimer.OnTimer = [this] { Poll(); };
    m_checkTimer.SetInterval(static_cast<int>(kPollInterval.count()));
    m_checkTimer.OnTimer = [this] { PollCheck(); };
    m_startUp->handingIn = true;
    try {
        std::thread([startUp = m_startUp, keptFolder = m_keptFolder, computer = ComputerName()] {
            const bool present = JournalFolderPresent();
            {
                std::lock_guard<std::mutex> lock(startUp->mutex);
                startUp->presenceKnown = true;
                startUp->present = present;
            }
            startUp->known.notify_all();
            if (!present) {
                startUp->handingIn = false;
                return;
            }
            FolderCheck check = CheckDropBoxFolder(kJournalFolder, computer);
            const bool writable = check.writable;
            {
                std::lock_guard<std::mutex> lock(startUp->mutex);
                startUp->checked = true;
                startUp->check = std::move(check);
            }
            // What an earlier run kept goes in as soon as the folder takes files.
            if (writable)
                HandIn(startUp, keptFolder);
            else
                startUp->handingIn = false;
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the journal is decided here after all, as the program did before.
        m_startUp->presenceKnown = true;
        m_startUp->present = JournalFolderPresent();
        m_startUp->handingIn = false;
    }
}

TJournal::~TJournal()
{
    // The program is ending: nobody is left to be told, but a record that is being written is
    // given the rest of its time to reach the disk, and kept on this computer if it does not.
    for (Pending& pending : m_writes) {
        const auto left = pending.deadline - std::chrono::steady_clock::now();
        if (left > left.zero())
            pending.write->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(left));
        const DropBoxResult result = pending.write->Result();
        if (!result.recorded)
            KeepRecord(m_keptFolder, result.recordName, pending.content);
    }
}

bool TJournal::On() const
{
    std::unique_lock<std::mutex> lock(m_startUp->mutex);
    if (!m_startUp->known.wait_for(lock, kPresenceWait, [this] { return m_startUp->presenceKnown; }))
        return true;
    return m_startUp->present;
}

bool TJournal::Busy() const
{
    std::lock_guard<std::mutex> lock(m_startUp->mutex);
    return !m_startUp->presenceKnown || (m_startUp->present && !m_startUp->checked) || m_startUp->handingIn;
}

void TJournal::CheckFolderWhenRunning()
{
    // The timer looks at the start-up's findings; nothing here waits for them, so that the main
    // window comes up at once whatever the folder's server does.
    m_checkTimer.SetEnabled(true);
}

void TJournal::PollCheck()
{
    FolderCheck check;
    {
        std::lock_guard<std::mutex> lock(m_startUp->mutex);
        if (m_startUp->presenceKnown && !m_startUp->present) {
            m_checkTimer.SetEnabled(false);
            return;
        }
        if (!m_startUp->checked)
            return;
        check = m_startUp->check;
    }
    m_checkTimer.SetEnabled(false);
    if (!check.writable)
        Application->ShowWarning(check.message);
}

void TJournal::StartHandIn()
{
    if (m_startUp->handingIn.exchange(true))
        return;
    try {
        std::thread([startUp = m_startUp, keptFolder = m_keptFolder] { HandIn(startUp, keptFolder); }).detach();
    } catch (const std::system_error&) {
        m_startUp->handingIn = false;
    }
}

void TJournal::Write(const JournalRecord& record)
{
    std::string content = FormatRecord(record);
    m_writes.push_back({ std::make_unique<DropBoxWrite>(kJournalFolder, content, record.computer, std::time(nullptr)),
        std::chrono::steady_clock::now() + kWriteLimit, record.finished, std::move(content) });
    m_pollTimer.SetEnabled(true);
}

std::string TJournal::Keep(const DropBoxResult& result, const std::string& content)
{
    // The record is kept under the name it was to have, so that a write that gets through after
    // all and the hand-in of the kept copy put one record into the folder, never two.
    if (KeepRecord(m_keptFolder, result.recordName, content) == 0)
        return KeptMessage(result);
    return result.message;
}

void TJournal::Poll()
{
    // The writes that have ended, or whose time is up, leave the list before any box opens: the
    // box runs an event loop of its own, in which this timer ticks again.
    const auto now = std::chrono::steady_clock::now();
    bool reached = false;
    for (auto pending = m_writes.begin(); pending != m_writes.end();) {
        if (pending->write->Wait(std::chrono::milliseconds(0)) || now >= pending->deadline) {
            DropBoxResult result = pending->write->Result();
            if (result.recorded) {
                reached = true;
            } else {
                std::string message = Keep(result, pending->content);
                m_failures.push_back(pending->finished ? message + " Баллы и оценка остаются на экране."
                                                       : std::move(message));
            }
            pending = m_writes.erase(pending);
        } else {
            ++pending;
        }
    }
    // The folder took a record: what was kept before goes in after it.
    if (reached)
        StartHandIn();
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
