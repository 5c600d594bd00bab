// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-box writer on every system: one new file per record under a name of time, computer
// and chance, the computer's name made safe for a file name, and a write waited for in steps as
// a window waits for it.

#include "platform/DropBox.h"
#include "tests/support/JournalTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace platform;

TEST(DropBox, ARecordBecomesOneNewFileUnderANameOfTimeComputerAndChance)
{
    ScratchFolder folder;
    WriteText(folder / "before.txt", "a file that was there");
    const std::time_t moment = 1797507100;
    const DropBoxResult result = WriteToDropBox(folder.Path(), "запись\n", "Class PC/07 (ученик)", moment);
    ASSERT_TRUE(result.recorded) << result.message;
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(result.step, DropBoxStep::None);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string> { result.fileName, "before.txt" }));
    EXPECT_EQ(ReadText(folder / result.fileName), "запись\n");
    EXPECT_EQ(ReadText(folder / "before.txt"), "a file that was there");
    // "YYYYMMDD-HHMMSS-computer-32 hex digits.txt", in the local time of the process.
    const std::string& name = result.fileName;
    ASSERT_EQ(name.size(), 15 + 1 + 11 + 1 + 32 + 4) << name;
    EXPECT_EQ(name.substr(15, 13), "-Class-PC-07-") << name;
    EXPECT_EQ(name.substr(28, 32).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    EXPECT_TRUE(name.ends_with(".txt"));
#ifndef _WIN32
    struct stat status;
    ASSERT_EQ(::stat((folder / name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
#endif

    const DropBoxResult second = WriteToDropBox(folder.Path(), "запись\n", "Class PC/07 (ученик)", moment);
    ASSERT_TRUE(second.recorded);
    EXPECT_NE(second.fileName, result.fileName);
}

TEST(DropBox, ComputerNamesAreCutToSafeCharacters)
{
    const std::pair<const char*, const char*> cases[] = {
        { "class-07", "class-07" },
        { "Class PC/07", "Class-PC-07" },
        { "../../etc/passwd", "etc-passwd" },
        { "компьютер", "computer" },
        { "", "computer" },
        { "-a--b-", "a-b" },
        { "abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345" },
    };
    for (const auto& [computer, safe] : cases)
        EXPECT_EQ(SafeComputerName(computer), safe) << computer;
}

TEST(DropBox, AWriteWaitedForInStepsEndsWithItsRecord)
{
    ScratchFolder folder;
    DropBoxWrite write(folder.Path(), "запись\n", "pc", std::time(nullptr));
    // As a window waits: in short steps until it has ended.
    bool ended = false;
    for (int step = 0; step < 1000 && !ended; ++step)
        ended = write.Wait(std::chrono::milliseconds(10));
    ASSERT_TRUE(ended);
    const DropBoxResult result = write.Result();
    ASSERT_TRUE(result.recorded) << result.message;
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string> { result.fileName });
    EXPECT_EQ(ReadText(folder / result.fileName), "запись\n");
}
