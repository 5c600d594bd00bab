// SPDX-License-Identifier: GPL-3.0-or-later
// A small program that puts one record into a drop box with the journal's real writer, as the
// course window does when a test ends, so that the tests can run it as another user, many at
// once, with faults preloaded, or kill it in the middle of a write.
//
//   journal_writer_helper FOLDER [LIMIT_MS [LINGER_SECONDS]]
//
// It writes a sound record of a finished test and prints "recorded NAME", or "failed ERRNO STEP"
// and the message on a second line. With LIMIT_MS it waits at most that long for the write; with
// LINGER_SECONDS it then stays that long before it ends, so that a write it gave up on can end.
// "journal_writer_helper --check FOLDER" runs the start-up check of the folder instead and prints
// "writable" or "not-writable ERRNO" and the message. With JOURNAL_KEPT naming a folder, a record
// that failed is kept there as the program keeps it, and a last line says "kept NAME" (with
// "may-still-appear" before it when the write was given up while naming the file).
// "journal_writer_helper --hand-in FOLDER KEPT" hands in the records kept in KEPT and prints
// "handed-in N left M".

#include "platform/DropBox.h"
#include "quiz/JournalRecord.h"
#include "platform/LocalTime.h"
#include "platform/SystemNames.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--check") {
        const platform::FolderCheck check = platform::CheckDropBoxFolderWithin(argv[2], platform::ComputerName());
        if (check.writable)
            std::printf("writable\n");
        else
            std::printf("not-writable %d\n%s\n", check.error, check.message.c_str());
        return check.writable ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--hand-in") {
        const platform::HandInOutcome outcome = platform::HandInKeptRecords(argv[2], argv[3]);
        std::printf("handed-in %d left %d\n", outcome.handedIn, outcome.left);
        return 0;
    }
    if (argc < 2)
        return 2;
    const std::time_t now = std::time(nullptr);
    quiz::JournalRecord record;
    record.programVersion = "1.0";
    record.name = "Петров Пётр";
    record.className = "10Б";
    record.login = platform::LoginName();
    record.computer = platform::ComputerName();
    record.start = platform::LocalIso8601(now - 600);
    record.end = platform::LocalIso8601(now);
    record.finished = true;
    record.questionFile = "Zyx_vopr.txt";
    record.questionSha256 = std::string(64, 'a');
    for (auto& answer : record.answers)
        answer = { 1, 1 };
    record.score = 15;
    record.grade = 5;
    const std::string text = quiz::FormatRecord(record);

    const platform::DropBoxResult result = argc >= 3
        ? platform::WriteToDropBoxWithin(argv[1], text, record.computer, now, std::chrono::milliseconds(std::atoi(argv[2])))
        : platform::WriteToDropBox(argv[1], text, record.computer, now);
    if (result.recorded)
        std::printf("recorded %s\n", result.fileName.c_str());
    else
        std::printf("failed %d %d\n%s\n", result.error, static_cast<int>(result.step), result.message.c_str());
    const char* kept = std::getenv("JOURNAL_KEPT");
    if (!result.recorded && kept && platform::KeepRecord(kept, result.recordName, text) == 0)
        std::printf("%s\n%skept %s\n", platform::KeptMessage(result).c_str(),
            result.mayStillAppear ? "may-still-appear\n" : "", result.recordName.c_str());
    std::fflush(stdout);
    if (argc >= 4)
        ::sleep(static_cast<unsigned>(std::atoi(argv[3])));
    // The write given up on may still be running; the process ends without waiting for it.
    std::_Exit(result.recorded ? 0 : 1);
}
