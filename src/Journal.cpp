// SPDX-License-Identifier: GPL-3.0-or-later
#include "src/Journal.h"

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/SystemNames.h"

#include <ctime>

using namespace platform;

const char* const kJournalFolder = "Результаты";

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
    record.programVersion = PASCAL_LOOPS_VERSION;
    record.login = LoginName();
    record.computer = ComputerName();
    return record;
}
