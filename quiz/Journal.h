// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DropBox.h"
#include "platform/Timer.h"
#include "quiz/JournalRecord.h"
#include "quiz/TestSession.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace quiz {

// Whether the start folder holds the journal's folder (kJournalFolder), which turns the class
// journal on: with it, every test that ends is recorded there as a file of its own; without it the
// program records nothing and opens nothing for writing. An entry of that name of any kind
// counts: a folder, a link to one, or something that cannot serve, which the start-up check then
// names.
bool JournalFolderPresent();

// The class journal as the program keeps it: whether it is on, the start-up check of its
// folder, the writes of the records, and the records kept on this computer. Nothing the journal
// does with its folder runs on the window's thread: at start-up a thread of its own looks whether
// the folder is there, checks it and hands in what was kept; a write runs on a thread of its own,
// which the window thread only looks at from a timer of the event loop, every few milliseconds,
// so that a folder on a server that no longer answers never freezes a window. A write that has not
// ended within kWriteLimit is given up on. A record that was not written is kept in the account's
// data folder (platform::KeptRecordsFolder) and said so in the error box; what is kept is handed
// in at the next start and after each test that reached the folder.
class TJournal {
public:
    static constexpr std::chrono::milliseconds kWriteLimit { 5000 };
    static constexpr std::chrono::milliseconds kPollInterval { 50 };
    // How long a test that is starting waits at most to know whether the journal is on, where the
    // start folder's file system is slow to say whether the journal's folder is there.
    // A local disk answers at once; the bound holds only where the start folder is on a server
    // that does not answer.
    static constexpr std::chrono::milliseconds kPresenceWait { 2000 };

    // Starts the start-up's thread: the journal is on when the start folder holds its folder at
    // the moment the program starts.
    TJournal();
    // Writes still running are waited for, each up to what is left of its limit; a record that
    // did not reach the folder by then is kept on this computer.
    ~TJournal();
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // Whether the journal is on. Where the start-up has not yet found out within kPresenceWait,
    // the journal is taken to be on: a name that a file system takes that long to look up is one
    // that something stands under.
    bool On() const;

    // Once the event loop runs (over the main window, which is shown by then), says in a warning
    // box that no record can be written into the folder, as soon as the start-up's check knows
    // it. Does nothing with the journal off.
    void CheckFolderWhenRunning();

    // Starts writing the record as a new file of the folder. When the write has ended (or has
    // been given up on), a failure is said in the error box, with the record kept on this computer
    // where it can be; a success says nothing.
    void Write(const JournalRecord& record);
    // Whether some write has not yet been looked at to its end.
    bool Writing() const { return !m_writes.empty() || !m_failures.empty(); }
    // Whether the start-up or a hand-in of kept records is still running.
    bool Busy() const;

    // The name and the class last given in this run of the program, for the next test.
    std::string lastName;
    std::string lastClass;

    struct StartUp;

private:
    struct Pending {
        std::unique_ptr<platform::DropBoxWrite> write;
        std::chrono::steady_clock::time_point deadline;
        // A finished test's score and grade are still on the screen when the box says the record
        // failed; a broken-off test's window is already closed.
        bool finished = false;
        // The record's text, kept on this computer when it does not reach the folder.
        std::string content;
    };
    void Poll();
    void PollCheck();
    // Starts handing in the kept records on a thread of its own, unless one is running.
    void StartHandIn();
    // Keeps a record that did not reach the folder; the message to say of it.
    std::string Keep(const platform::DropBoxResult& result, const std::string& content);

    std::shared_ptr<StartUp> m_startUp;
    std::string m_keptFolder;
    std::vector<Pending> m_writes;
    // The messages of failed writes not yet said.
    std::vector<std::string> m_failures;
    platform::TTimer m_pollTimer;
    platform::TTimer m_checkTimer;
};

// The fields of a record that are the same for every test of this run: the program's version,
// the login account and the computer's name.
JournalRecord NewRecord();

// One test as the journal records it. With the journal on, a test is recorded once its question
// file is open: the student names themselves when the test page first comes to the front in this
// opening of the course window, and the record is written when the fifteenth answer is scored or
// the window closes after at least one was.
struct JournalTest {
    bool recording = false; // this opening's test goes into the journal
    bool nameAsked = false;
    bool nameGiven = false;
    bool written = false;
    int answered = 0;
    std::time_t start = 0;
    JournalRecord record;

    // Begins the record of the test that `session` has just started, before it reads a question:
    // the fields of this run, the start, the question file's full name, and the hash of the very
    // bytes the test reads its questions from. A file that cannot be read for it leaves the test
    // out of the journal rather than record a wrong hash.
    void Begin(TestSession& session);
    // Notes the question just read as shown: its right option and its digest.
    void NoteQuestionRead(const TestSession& session);
    // Notes the option chosen for the question on screen, once it has been scored.
    void NoteAnswer(const TestSession& session, int chosen);
    // Whether a test broken off now is owed a record: one scored answer at least, none written.
    bool OwesBrokenOffRecord() const { return recording && nameGiven && !written && answered > 0; }
    // Completes the record, as finished or broken off, and gives it to be written.
    const JournalRecord& Finish(const TestSession& session, bool finished);

private:
    void NoteShown(const TestSession& session);
};

}
