// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DropBox.h"
#include "platform/JournalRecord.h"
#include "platform/Timer.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The folder of the start folder that turns the class journal on: with it, every test that ends
// is recorded there as a file of its own; without it the program records nothing and opens
// nothing for writing.
extern const char* const kJournalFolder;

// Whether the start folder holds the journal's folder: an entry of that name of any kind, a
// folder, a link to one, or something that cannot serve, which the start-up check then names.
bool JournalFolderPresent();

// The class journal as the program keeps it: whether it is on, the start-up check of its
// folder, and the writes of the records. A write runs on a thread of its own; the window thread
// only looks at it from a timer of the event loop, every few milliseconds, so that a folder on a
// server that no longer answers never freezes a window. A write that has not ended within
// kWriteLimit is given up on and said as not recorded, in the error box.
class TJournal {
public:
    static constexpr std::chrono::milliseconds kWriteLimit { 5000 };
    static constexpr std::chrono::milliseconds kPollInterval { 50 };

    // The journal is on when the start folder holds its folder at the moment the program starts.
    TJournal();
    // Writes still running are waited for, each up to what is left of its limit.
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    bool On() const { return m_on; }

    // Once the event loop runs (over the main window, which is shown by then), checks that a
    // record can be written into the folder, and says in a warning box when not. Does nothing
    // with the journal off.
    void CheckFolderWhenRunning();

    // Starts writing the record as a new file of the folder. When the write has ended (or has
    // been given up on), a failure is said in the error box; a success says nothing.
    void Write(const platform::JournalRecord& record);
    // Whether some write has not yet been looked at to its end.
    bool Writing() const { return !m_writes.empty() || !m_failures.empty(); }

    // The name and the class last given in this run of the program, for the next test.
    std::string lastName;
    std::string lastClass;

private:
    struct Pending {
        std::unique_ptr<platform::DropBoxWrite> write;
        std::chrono::steady_clock::time_point deadline;
        // A finished test's score and grade are still on the screen when the box says the record
        // failed; a broken-off test's window is already closed.
        bool finished = false;
    };
    void Poll();

    bool m_on = false;
    std::vector<Pending> m_writes;
    // The messages of failed writes not yet said.
    std::vector<std::string> m_failures;
    platform::TTimer m_pollTimer;
    platform::TTimer m_checkTimer;
};

// The fields of a record that are the same for every test of this run: the program's version,
// the login account and the computer's name.
platform::JournalRecord NewRecord();
