// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-box writer on POSIX: one new file per record and nothing else touched, the faults of
// a disk and a folder, a process killed in the middle of a write, many writers at once, and a
// real 1733 drop box written into as the user nobody.

#include "platform/DropBox.h"
#include "quiz/JournalRecord.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace quiz;

namespace {

std::vector<std::string> Helper(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = { JOURNAL_WRITER_HELPER };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

ProgramOptions WithShim(const std::string& setting)
{
    ProgramOptions options;
    options.environment = { std::string("LD_PRELOAD=") + DROPBOX_FAULT_SHIM, "DROPBOX_SHIM=" + setting,
        "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0" };
    return options;
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Every file of the folder is a whole record; returns how many there are.
int SoundRecords(const std::string& folder)
{
    int count = 0;
    for (const std::string& name : Names(folder)) {
        const RecordReading reading = ReadRecord(ReadText(folder + "/" + name));
        EXPECT_EQ(reading.problem, RecordProblem::None) << name << ": " << reading.reason;
        EXPECT_FALSE(IsTemporaryRecordName(name)) << name;
        if (reading.problem == RecordProblem::None)
            ++count;
    }
    return count;
}

}

TEST(DropBoxPosix, AFolderThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    ScratchFolder scratch;
    ::mkdir((scratch / "closed").c_str(), 0555);
    WriteText(scratch / "file", "not a folder");
    ::symlink((scratch / "gone").c_str(), (scratch / "dangling").c_str());
    struct Case {
        const char* what;
        std::string folder;
        int error;
        DropBoxStep step;
        const char* reason;
    };
    const Case cases[] = {
        { "a read-only folder", scratch / "closed", EACCES, DropBoxStep::Create, "нет прав" },
        { "a removed folder", scratch / "removed", ENOENT, DropBoxStep::Folder, "папки результатов нет" },
        { "not a folder", scratch / "file", ENOTDIR, DropBoxStep::Folder, "не папка" },
        { "a dangling link", scratch / "dangling", ENOENT, DropBoxStep::Folder, "ссылка на неё никуда не ведёт" },
    };
    for (const Case& c : cases) {
        // Root may write anywhere: the writer runs as nobody.
        ProgramOptions options;
        options.asNobody = true;
        const ProgramRun run = RunProgram(Helper({ c.folder }), options);
        ASSERT_TRUE(run.ran) << c.what;
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.out << run.err;
        EXPECT_EQ(FirstLine(run.out), "failed " + std::to_string(c.error) + " " + std::to_string(static_cast<int>(c.step)))
            << c.what;
        EXPECT_NE(run.out.find("Результат теста НЕ записан"), std::string::npos) << c.what;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find("Сообщите учителю"), std::string::npos) << c.what;

        const FolderCheck check = CheckDropBoxFolder(c.folder, "pc");
        if (c.error != EACCES) {
            EXPECT_FALSE(check.writable) << c.what;
            EXPECT_EQ(check.error, c.error) << c.what;
        }
        ProgramRun checked = RunProgram(Helper({ "--check", c.folder }), options);
        EXPECT_EQ(FirstLine(checked.out), "not-writable " + std::to_string(c.error)) << c.what << checked.out;
        EXPECT_NE(checked.out.find("НЕ будут записаны"), std::string::npos) << c.what;
        EXPECT_NE(checked.out.find("Позовите учителя"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Names(scratch / "closed"), std::vector<std::string> {});
    EXPECT_EQ(ReadText(scratch / "file"), "not a folder");
}

TEST(DropBoxPosix, AFolderOnAReadOnlyFileSystemIsReportedAtStartUpAndOnWriting)
{
    // A real read-only file system: a tmpfs mounted read-only in a mount namespace of the helper's
    // own, so that nothing outside the helper ever sees it.
    ScratchFolder scratch;
    const std::string box = scratch / "Результаты";
    ASSERT_EQ(::mkdir(box.c_str(), 0755), 0);
    const std::string script = "mount -t tmpfs -o ro tmpfs \"$0\" || exit 99; exec \"$@\" \"$0\"";
    for (const std::vector<std::string>& helper :
        { std::vector<std::string> { JOURNAL_WRITER_HELPER }, std::vector<std::string> { JOURNAL_WRITER_HELPER, "--check" } }) {
        std::vector<std::string> argv = { "/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
            script, box };
        argv.insert(argv.end(), helper.begin(), helper.end());
        const ProgramRun run = RunProgram(argv);
        if (run.status == 99)
            GTEST_SKIP() << "a file system cannot be mounted here: " << run.err;
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        const std::string expected = helper.size() == 1
            ? "failed " + std::to_string(EROFS) + " " + std::to_string(static_cast<int>(DropBoxStep::Create))
            : "not-writable " + std::to_string(EROFS);
        EXPECT_EQ(FirstLine(run.out), expected) << run.out << run.err;
        EXPECT_NE(run.out.find("только для чтения"), std::string::npos) << run.out;
    }
    EXPECT_EQ(Names(box), std::vector<std::string> {});
}

TEST(DropBoxPosix, DiskFaultsOnWriteAndSyncLeaveNoFileAndSayNotRecorded)
{
    struct Case {
        const char* setting;
        int error;
        DropBoxStep step;
        const char* reason;
    };
    const Case cases[] = {
        { "write:ENOSPC", ENOSPC, DropBoxStep::Write, "нет места" },
        { "write:EIO", EIO, DropBoxStep::Write, "ошибка ввода-вывода" },
        { "fsync:ENOSPC", ENOSPC, DropBoxStep::Sync, "нет места" },
        { "fsync:EIO", EIO, DropBoxStep::Sync, "ошибка ввода-вывода" },
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const ProgramRun run = RunProgram(Helper({ folder.Path() }), WithShim(c.setting));
        ASSERT_TRUE(run.ran) << c.setting;
        EXPECT_EQ(run.status, 1) << c.setting << ": " << run.out << run.err;
        EXPECT_EQ(FirstLine(run.out), "failed " + std::to_string(c.error) + " " + std::to_string(static_cast<int>(c.step)))
            << c.setting;
        EXPECT_NE(run.out.find("Результат теста НЕ записан"), std::string::npos) << c.setting;
        EXPECT_NE(run.out.find(c.reason), std::string::npos) << c.setting << ": " << run.out;
        // The temporary file is removed.
        EXPECT_EQ(Names(folder.Path()), std::vector<std::string> {}) << c.setting;
    }
}

TEST(DropBoxPosix, WhereTheFileSystemLacksTheRenameThatKeepsAFileALinkOrAPlainRenameServes)
{
    for (const char* setting : { "renameat2:EINVAL", "renameat2+linkat:EPERM" }) {
        ScratchFolder folder;
        const ProgramRun run = RunProgram(Helper({ folder.Path() }), WithShim(setting));
        EXPECT_EQ(run.status, 0) << setting << ": " << run.out << run.err;
        EXPECT_EQ(SoundRecords(folder.Path()), 1) << setting;
        EXPECT_EQ(Names(folder.Path()).size(), 1u) << setting;
    }
}

TEST(DropBoxPosix, AWriteKilledHalfWayLeavesOnlyAnUnfinishedTemporaryFile)
{
    ScratchFolder folder;
    ProgramOptions options = WithShim("write:pause");
    options.timeoutSeconds = 120;
    const std::vector<std::string> argv = Helper({ folder.Path() });
    std::vector<char*> pointers;
    std::vector<std::string> arguments = argv;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& variable : options.environment)
            ::putenv(const_cast<char*>(variable.c_str()));
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Half the record is written when the temporary file has some bytes.
    bool halfWritten = false;
    for (int i = 0; i < 500 && !halfWritten; ++i) {
        for (const std::string& name : Names(folder.Path())) {
            struct stat status;
            if (IsTemporaryRecordName(name) && ::stat((folder / name).c_str(), &status) == 0 && status.st_size > 0)
                halfWritten = true;
        }
        if (!halfWritten)
            ::usleep(20 * 1000);
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(halfWritten);
    EXPECT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> names = Names(folder.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsTemporaryRecordName(names[0])) << names[0];
    EXPECT_NE(ReadRecord(ReadText(folder / names[0])).problem, RecordProblem::None);

    // The teacher's tool names the temporary file and flags it.
    const ProgramRun tool = RunProgram({ RESULTS_PATH, "--questions", SampleQuestionFile(), folder.Path() });
    EXPECT_EQ(tool.status, 1) << tool.out << tool.err;
    EXPECT_NE(tool.out.find(names[0] + ": временный файл прерванной записи"), std::string::npos) << tool.out;
}

TEST(DropBoxPosix, AFolderThatStopsAnsweringHoldsTheCallerForItsLimitOnlyAndGetsNoRecordLater)
{
    ScratchFolder folder;
    const auto before = std::chrono::steady_clock::now();
    const ProgramRun run = RunProgram(Helper({ folder.Path(), "1000" }), WithShim("fsync:hang"));
    const auto waited = std::chrono::steady_clock::now() - before;
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(FirstLine(run.out), "failed " + std::to_string(ETIMEDOUT) + " " + std::to_string(static_cast<int>(DropBoxStep::TimedOut)));
    EXPECT_NE(run.out.find("не отвечает"), std::string::npos) << run.out;
    // The hung flush would have lasted a minute.
    EXPECT_LT(waited, std::chrono::seconds(30));
    for (const std::string& name : Names(folder.Path()))
        EXPECT_TRUE(IsTemporaryRecordName(name)) << name;
}

TEST(DropBoxPosix, AWriteGivenUpNeverBecomesARecordWhenItEndsLater)
{
    // The flush hangs for two seconds, the caller gives up after half a second and then stays
    // long enough for the write to end: it must not give the file its name, and it removes it.
    ScratchFolder folder;
    ProgramOptions options = WithShim("fsync:hang");
    options.environment.push_back("DROPBOX_SHIM_HANG=2");
    const ProgramRun run = RunProgram(Helper({ folder.Path(), "500", "4" }), options);
    ASSERT_TRUE(run.ran);
    EXPECT_EQ(FirstLine(run.out), "failed " + std::to_string(ETIMEDOUT) + " " + std::to_string(static_cast<int>(DropBoxStep::TimedOut)))
        << run.out << run.err;
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string> {});
}

TEST(DropBoxPosix, TwentyWritersAtOnceGiveTwentySoundRecords)
{
    ScratchFolder folder;
    std::vector<pid_t> children;
    const std::vector<std::string> argv = Helper({ folder.Path() });
    for (int i = 0; i < 20; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<std::string> arguments = argv;
            std::vector<char*> pointers;
            for (std::string& argument : arguments)
                pointers.push_back(argument.data());
            pointers.push_back(nullptr);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        children.push_back(pid);
    }
    int recorded = 0;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++recorded;
    }
    EXPECT_EQ(recorded, 20);
    EXPECT_EQ(Names(folder.Path()).size(), 20u);
    EXPECT_EQ(SoundRecords(folder.Path()), 20);
}

TEST(DropBoxPosix, AStudentWritesIntoARealDropBoxButCannotListIt)
{
    ScratchFolder scratch;
    const std::string box = scratch / "Результаты";
    ASSERT_EQ(::mkdir(box.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(box.c_str(), 01733), 0);
    ProgramOptions nobody;
    nobody.asNobody = true;

    const ProgramRun checked = RunProgram(Helper({ "--check", box }), nobody);
    EXPECT_EQ(FirstLine(checked.out), "writable") << checked.out << checked.err;
    const ProgramRun run = RunProgram(Helper({ box }), nobody);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_EQ(FirstLine(run.out).rfind("recorded ", 0), 0u) << run.out;
    const std::string name = FirstLine(run.out).substr(9);

    // The folder holds that record and nothing else: the check left nothing behind.
    EXPECT_EQ(Names(box), std::vector<std::string> { name });
    EXPECT_EQ(SoundRecords(box), 1);
    struct stat status;
    ASSERT_EQ(::stat((box + "/" + name).c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    const RecordReading reading = ReadRecord(ReadText(box + "/" + name));
    EXPECT_EQ(reading.record.login, "nobody");

    // As nobody, the folder cannot be listed, and another student's record (here one that root
    // owns) can be neither removed nor replaced.
    const ProgramRun list = RunProgram({ "/bin/ls", box }, nobody);
    EXPECT_NE(list.status, 0) << list.out;
    ASSERT_EQ(::chown((box + "/" + name).c_str(), 0, 0), 0);
    const ProgramRun remove = RunProgram({ "/bin/rm", "-f", box + "/" + name }, nobody);
    EXPECT_NE(remove.status, 0);
    EXPECT_EQ(Names(box), std::vector<std::string> { name });
}

TEST(DropBoxPosix, AWriteGivenUpWhileNamingSaysTheRecordMayStillAppearAndIsThereOnceAfterTheHandIn)
{
    // The final naming (or, in a drop box that cannot be listed, the sync after it) takes four
    // seconds; the caller waits half a second and two more of grace. The box must not say «НЕ
    // записан» of a record that then appears: it says that the record may still appear, the
    // record is kept, and after the rename has ended and the kept copy is handed in, the folder
    // has it exactly once.
    struct Case {
        const char* what;
        const char* shim;
        bool dropBox;
    };
    const Case cases[] = {
        { "a slow rename", "renameat2:hang", false },
        { "a slow sync in a 1733 drop box", "syncfs:hang", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const std::string box = scratch / "Результаты";
        const std::string kept = scratch / "kept";
        ASSERT_EQ(::mkdir(box.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(kept.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(kept.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(box.c_str(), c.dropBox ? 01733 : 0777), 0);
        ProgramOptions options = WithShim(c.shim);
        options.environment.push_back("DROPBOX_SHIM_HANG=4");
        options.environment.push_back("JOURNAL_KEPT=" + kept);
        options.asNobody = true;
        const ProgramRun run = RunProgram(Helper({ box, "500", "6" }), options);
        ASSERT_TRUE(run.ran);
        EXPECT_NE(run.out.find("возможно, ещё появится"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("НЕ записан в журнал:"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("may-still-appear\nkept "), std::string::npos) << run.out;
        const std::string name = run.out.substr(run.out.rfind("kept ") + 5, run.out.size() - run.out.rfind("kept ") - 6);
        EXPECT_EQ(Names(box), std::vector<std::string> { name });
        EXPECT_EQ(Names(kept), std::vector<std::string> { name });

        ProgramOptions nobody;
        nobody.asNobody = true;
        EXPECT_EQ(FirstLine(RunProgram(Helper({ "--hand-in", box, kept }), nobody).out), "handed-in 1 left 0");
        EXPECT_EQ(Names(box), std::vector<std::string> { name });
        EXPECT_EQ(Names(kept), std::vector<std::string> {});
        EXPECT_EQ(SoundRecords(box), 1);
    }
}

TEST(DropBoxPosix, KeptRecordsLiveInTheAccountsDataFolderAndAreHandedInUnderTheirOwnNames)
{
    ScratchFolder scratch;
    struct Case {
        std::vector<std::string> set;
        std::vector<std::string> unset;
        std::string folder;
    };
    const Case cases[] = {
        { { "XDG_DATA_HOME=" + scratch / "data", "HOME=/nowhere" }, {}, scratch / "data/pascal-loops/kept-records" },
        { { "HOME=" + scratch / "home" }, { "XDG_DATA_HOME" }, scratch / "home/.local/share/pascal-loops/kept-records" },
        // A relative data home is not one, by the XDG rules.
        { { "XDG_DATA_HOME=relative", "HOME=" + scratch / "home" }, {},
            scratch / "home/.local/share/pascal-loops/kept-records" },
    };
    for (const Case& c : cases) {
        for (const std::string& name : c.unset)
            ::unsetenv(name.c_str());
        for (const std::string& pair : c.set) {
            const std::size_t equals = pair.find('=');
            ::setenv(pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str(), 1);
        }
        EXPECT_EQ(KeptRecordsFolder(), c.folder);
    }

    // Two records are kept, with a file that is no record beside them; the folder is missing, so
    // nothing is handed in; once it is there, both go in under their names, and the stranger stays.
    const std::string kept = KeptRecordsFolder();
    const std::string first = RecordFileName(1800000000, "class-07", std::string(32, 'a'));
    const std::string second = RecordFileName(1800000100, "class-07", std::string(32, 'b'));
    EXPECT_EQ(KeepRecord(kept, first, "первая\n"), 0);
    EXPECT_EQ(KeepRecord(kept, second, "вторая\n"), 0);
    EXPECT_EQ(KeepRecord(kept, "../escape.txt", "x"), EINVAL);
    WriteText(kept + "/notes.md", "чужой файл");
    struct stat status;
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    const std::string box = scratch / "Результаты";
    HandInOutcome outcome = HandInKeptRecords(box, kept);
    EXPECT_EQ(outcome.handedIn, 0);
    EXPECT_EQ(outcome.left, 2);
    ASSERT_EQ(::mkdir(box.c_str(), 0777), 0);
    // The first record reached the folder after all, by the write that was given up on.
    WriteText(box + "/" + first, "первая\n");
    outcome = HandInKeptRecords(box, kept);
    EXPECT_EQ(outcome.handedIn, 2);
    EXPECT_EQ(outcome.left, 0);
    EXPECT_EQ(Names(box), (std::vector<std::string> { first, second }));
    EXPECT_EQ(ReadText(box + "/" + second), "вторая\n");
    EXPECT_EQ(Names(kept), std::vector<std::string> { "notes.md" });
}
