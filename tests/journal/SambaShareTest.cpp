// SPDX-License-Identifier: GPL-3.0-or-later
// The drop box on a real SMB share: a Samba server on the loopback interface, mounted through the
// FUSE SMB client smbnetfs (tests/journal/samba-share.sh). Many computers write at once; the
// start-up check passes on a drop-box share and names the setting a default share lacks; a server
// that hangs (SIGSTOP) or dies (SIGKILL) costs no record: it is kept on the computer and handed in,
// exactly once, when the server is back.

#include "platform/DropBox.h"
#include "quiz/JournalRecord.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace quiz;

namespace {

const std::string kRig = std::string(SOURCE_DIR) + "/tests/journal/samba-share.sh";

ProgramRun Rig(const std::vector<std::string>& arguments, int timeoutSeconds = 60)
{
    std::vector<std::string> argv = { "/bin/bash", kRig };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.timeoutSeconds = timeoutSeconds;
    return RunProgram(argv, options);
}

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string LastLine(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

ProgramRun Helper(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
{
    std::vector<std::string> argv = { JOURNAL_WRITER_HELPER };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.environment = environment;
    options.timeoutSeconds = 120;
    return RunProgram(argv, options);
}

// The records of a folder on the server's own disk, each checked to be whole.
std::vector<std::string> SoundRecordNames(const std::string& folder)
{
    std::vector<std::string> records;
    for (const std::string& name : Names(folder)) {
        EXPECT_FALSE(IsTemporaryRecordName(name)) << name;
        const RecordReading reading = ReadRecord(ReadText(folder + "/" + name));
        EXPECT_EQ(reading.problem, RecordProblem::None) << name << ": " << reading.reason;
        records.push_back(name);
    }
    return records;
}

class SambaShare : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const ProgramRun possible = Rig({ "can-run" });
        if (FirstLine(possible.out) != "yes") {
            s_skipped = "no SMB share through FUSE on this machine (" + FirstLine(possible.out) + ")";
            return;
        }
        s_scratch = new ScratchFolder;
        s_dir = s_scratch->Path() + "/samba";
        // A port of its own, so that tests running at once never meet on one.
        std::random_device random;
        for (int attempt = 0; attempt < 5 && s_share.empty(); ++attempt) {
            const int port = 20000 + static_cast<int>(random() % 30000);
            const ProgramRun started = Rig({ "start", s_dir, std::to_string(port), std::to_string(::getpid()) });
            if (started.ran && started.status == 0 && FirstLine(started.out).rfind("ready ", 0) == 0)
                s_share = FirstLine(started.out).substr(6);
            else
                Rig({ "stop", s_dir });
            s_startLog = started.out + started.err;
        }
    }

    static void TearDownTestSuite()
    {
        if (s_scratch) {
            Rig({ "stop", s_dir });
            delete s_scratch;
            s_scratch = nullptr;
        }
    }

    void SetUp() override
    {
        if (!s_skipped.empty())
            GTEST_SKIP() << s_skipped;
        ASSERT_FALSE(s_share.empty()) << "the Samba share did not start: " << s_startLog;
        // Each test starts with empty folders on the server and a server that answers.
        Rig({ "thaw", s_dir });
        for (const char* folder : { "klass", "box" }) {
            for (const std::string& name : Names(Server(folder)))
                ::unlink((Server(folder) + "/" + name).c_str());
        }
    }

    // A folder of the share as the students' computers see it, and as the server's disk holds it.
    static std::string Mounted(const std::string& share) { return s_share + "/" + share; }
    static std::string Server(const std::string& share) { return s_dir + "/" + share; }

    // Hands in what is kept until the folder has taken all of it; the client may need a while to
    // reach a server that was away. Returns the last outcome's line.
    static std::string HandInUntilDone(const std::string& folder, const std::string& kept)
    {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (std::chrono::steady_clock::now() < until) {
            line = FirstLine(Helper({ "--hand-in", folder, kept }).out);
            if (line.size() > 7 && line.compare(line.size() - 7, 7, " left 0") == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return line;
    }

    static ScratchFolder* s_scratch;
    static std::string s_dir;
    static std::string s_share;
    static std::string s_skipped;
    static std::string s_startLog;
};

ScratchFolder* SambaShare::s_scratch = nullptr;
std::string SambaShare::s_dir;
std::string SambaShare::s_share;
std::string SambaShare::s_skipped;
std::string SambaShare::s_startLog;

}

TEST_F(SambaShare, SixComputersWritingAtOnceRecordEveryTestInAClassFolderAndInADropBox)
{
    for (const char* share : { "klass", "box" }) {
        SCOPED_TRACE(share);
        // Six writers at once, three rounds each: every record is there, whole, and no temporary
        // file is left.
        std::vector<std::thread> computers;
        std::vector<int> recorded(6, 0);
        for (int computer = 0; computer < 6; ++computer) {
            computers.emplace_back([&, computer] {
                for (int round = 0; round < 3; ++round) {
                    const ProgramRun run = Helper({ Mounted(share), "10000" });
                    if (run.status == 0 && FirstLine(run.out).rfind("recorded ", 0) == 0)
                        ++recorded[computer];
                    else
                        ADD_FAILURE() << run.out << run.err;
                }
            });
        }
        for (std::thread& computer : computers)
            computer.join();
        EXPECT_EQ(recorded, std::vector<int>(6, 3));
        EXPECT_EQ(SoundRecordNames(Server(share)).size(), 18u);
    }
}

TEST_F(SambaShare, TheStartUpCheckPassesOnAShareEveryTimeAndNamesTheSettingADefaultShareLacksForADropBox)
{
    // The check's file is removed right after it is closed, which a FUSE client answers with EBUSY
    // now and then; twenty checks in a row must all pass and leave nothing.
    for (const char* share : { "klass", "box" }) {
        for (int i = 0; i < 20; ++i) {
            const ProgramRun check = Helper({ "--check", Mounted(share) });
            EXPECT_EQ(FirstLine(check.out), "writable") << share << ": " << check.out;
        }
        EXPECT_EQ(Names(Server(share)), std::vector<std::string> {}) << share;
    }
    const ProgramRun refused = Helper({ "--check", Mounted("plainbox") });
    EXPECT_EQ(FirstLine(refused.out), "not-writable " + std::to_string(EACCES)) << refused.out;
    EXPECT_NE(refused.out.find("case sensitive = yes"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("НЕ будут записаны"), std::string::npos) << refused.out;
}

TEST_F(SambaShare, ARecordOfAHungOrDeadServerIsKeptOnTheComputerAndHandedInOnceWhenTheServerIsBack)
{
    struct Case {
        const char* what;
        const char* fault;
        const char* recovery;
    };
    const Case cases[] = {
        { "a hung server", "freeze", "thaw" },
        { "a dead server", "kill", "revive" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder home;
        const std::string kept = home / "kept";
        ASSERT_EQ(Rig({ c.fault, s_dir }).status, 0);
        const auto before = std::chrono::steady_clock::now();
        const ProgramRun run = Helper({ Mounted("box"), "2000" }, { "JOURNAL_KEPT=" + kept });
        (void)before;
        EXPECT_EQ(FirstLine(run.out).rfind("failed ", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("сохранён на этом компьютере"), std::string::npos) << run.out;
        const std::string keptLine = LastLine(run.out);
        ASSERT_EQ(keptLine.rfind("kept ", 0), 0u) << run.out;
        const std::string name = keptLine.substr(5);
        EXPECT_EQ(Names(kept), std::vector<std::string> { name });
        ASSERT_EQ(Rig({ c.recovery, s_dir }).status, 0);

        EXPECT_EQ(HandInUntilDone(Mounted("box"), kept), "handed-in 1 left 0");
        EXPECT_EQ(SoundRecordNames(Server("box")), std::vector<std::string> { name });
        EXPECT_EQ(Names(kept), std::vector<std::string> {});
        // A second hand-in finds nothing to do, and the record is there once.
        EXPECT_EQ(FirstLine(Helper({ "--hand-in", Mounted("box"), kept }).out), "handed-in 0 left 0");
        EXPECT_EQ(Names(Server("box")), std::vector<std::string> { name });
        for (const std::string& file : Names(Server("box")))
            ::unlink((Server("box") + "/" + file).c_str());
    }
}

TEST_F(SambaShare, ARenameSlowerThanTheGraceSaysTheRecordMayStillAppearAndItIsThereExactlyOnce)
{
    // The final naming takes four seconds; the writer is waited for half a second and two more of
    // grace. It says the record may still appear, keeps it, and the record is there once after
    // the rename ends and the kept copy is handed in.
    ScratchFolder home;
    const std::string kept = home / "kept";
    const ProgramRun run = Helper({ Mounted("box"), "500", "6" },
        { std::string("LD_PRELOAD=") + DROPBOX_FAULT_SHIM, "DROPBOX_SHIM=renameat2:hang", "DROPBOX_SHIM_HANG=4",
            "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", "JOURNAL_KEPT=" + kept });
    EXPECT_NE(run.out.find("may-still-appear"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("возможно, ещё появится"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("НЕ записан в журнал:"), std::string::npos) << run.out;
    const std::string name = LastLine(run.out).substr(5);
    EXPECT_EQ(SoundRecordNames(Server("box")), std::vector<std::string> { name });
    EXPECT_EQ(HandInUntilDone(Mounted("box"), kept), "handed-in 1 left 0");
    EXPECT_EQ(Names(Server("box")), std::vector<std::string> { name });
}
